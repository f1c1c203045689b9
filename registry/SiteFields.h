#pragma once

#include <QString>
#include <QtGlobal>

#include "registry/Channels.h"

// A site as a loading reads it from its row: what the configuration editor shows of it and what
// the device link needs to reach it. The window loads it and hands it on by value.
struct SiteFields {
    qint64 rowId = 0;  // the row of Bd_Valores it was read from
    QString name;      // Local
    QString ip;        // host name or IPv4 address
    QString port;      // as stored, for display
    QString serial;    // NumeroSerie
    int portNumber = 0;
    ChannelArray<bool> normallyClosed;  // an input whose reading is inverted
    ChannelArray<bool> sound;           // an input that sounds the alert while active
    ChannelArray<bool> pulse;           // a pulse output
    ChannelArray<int> pulseMs;          // an output's pulse time
};

// One line of the site list: the name shown and the row of Bd_Valores it stands for. A click
// loads the row clicked, so two sites that share a name (possible in files written before names
// had to be unique) each load as their own.
struct SiteEntry {
    qint64 rowId = 0;
    QString local;
};
