#pragma once

#include <QString>

// What the configuration editor shows of a site once it is loaded.
struct SiteFields {
    QString name;
    QString ip;
    QString port;    // as stored, for display
    QString serial;  // NumeroSerie
};
