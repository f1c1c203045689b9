#pragma once

#include <QString>

#include "journal/JournalModel.h"
#include "link/ConnectionManager.h"
#include "link/CurrentSite.h"
#include "link/DeviceClient.h"
#include "link/StatusReceiver.h"
#include "registry/Channels.h"

// What a site loading leaves behind for the site the link tests and benchmarks talk to: "Sede",
// serial 00001, every input back at its "OFF" text, and the client aimed at a loopback port.
inline bool loadLoopbackSite(CurrentSite& site, DeviceClient& client, quint16 port) {
    site.Local_Selecionado = QStringLiteral("Sede");
    site.NumeroSerie = QStringLiteral("00001");
    for (int n = 1; n <= kChannels; ++n) {
        site.Entrada[n] = inputStateText(n, false);
        site.Entrada_anterior[n] = site.Entrada[n];
    }
    client.setHost(QStringLiteral("127.0.0.1"));
    client.setPort(port);
    return true;
}

// The device link as the main window assembles it, over a screen of the caller's choosing:
// the journal takes its host from the client, as in the program.
template <class View>
struct LinkStack {
    JournalModel journal;
    CurrentSite site;
    View view;
    DeviceClient client;
    ConnectionManager manager{client, site, journal, view};
    StatusReceiver receiver{client, site, journal, view, manager};

    LinkStack() {
        journal.setHostSource([this] { return client.host(); });
    }
};
