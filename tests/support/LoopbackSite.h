#pragma once

#include <QString>

#include "link/CurrentSite.h"
#include "link/DeviceClient.h"
#include "registry/Channels.h"

// What a site loading leaves behind for the site the link tests and benchmarks talk to: "Sede",
// serial 00001, every input back at its "OFF" text, and the client aimed at a loopback port.
inline bool loadLoopbackSite(CurrentSite& site, DeviceClient& client, quint16 port) {
    site.Local_Selecionado = QStringLiteral("Sede");
    site.NumeroSerie = QStringLiteral("00001");
    for (int n = 1; n <= kCanais; ++n) {
        site.Entrada[n] = Texto_Entrada(n, false);
        site.Entrada_anterior[n] = site.Entrada[n];
    }
    client.setHost(QStringLiteral("127.0.0.1"));
    client.setPort(port);
    return true;
}
