#pragma once

#include <QString>

// What the configuration editor shows of a site once it is loaded.
struct SiteFields {
    QString local;
    QString ip;
    QString porta;  // as stored, for display
    QString serie;  // NumeroSerie
};
