#pragma once

#include <QString>

#include "journal/JournalModel.h"
#include "link/DeviceLink.h"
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

// The device link as the program assembles it, over a screen of the caller's choosing, its
// timers held unless the caller gives timings. The parts keep the names the tests use for them.
// The link's timers held for an hour, so that only the ticks a test calls run.
inline constexpr LinkTimings kHeldTimings{.receiveMs = 3600 * 1000,
                                          .watchdogMs = 3600 * 1000,
                                          .firstOutputRequestMs = 3600 * 1000,
                                          .retryTickMs = 3600 * 1000};

template <class View>
struct LinkStack {
    explicit LinkStack(const LinkTimings& timings = kHeldTimings) : link(journal, view, timings) {}

    JournalModel journal;
    View view;
    DeviceLink link;
    CurrentSite& site = link.site;
    DeviceClient& client = link.client;
    PendingCommand& pending = link.pending;
    ConnectionManager& manager = link.manager;
    StatusReceiver& receiver = link.receiver;
};
