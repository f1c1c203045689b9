#pragma once

#include <QString>
#include <QtGlobal>

// What the configuration editor shows of a site once it is loaded.
struct SiteFields {
    QString name;
    QString ip;
    QString port;    // as stored, for display
    QString serial;  // NumeroSerie
};

// One line of the site list: the name shown and the row of Bd_Valores it stands for. A click
// loads the row clicked, so two sites that share a name (possible in files written before names
// had to be unique) each load as their own.
struct SiteEntry {
    qint64 rowId = 0;
    QString local;
};
