#pragma once

#include <QString>

#include "journal/JournalModel.h"
#include "link/DeviceLink.h"
#include "registry/SiteFields.h"

// The site the link tests and benchmarks talk to, as a loading hands it to the link: "Sede",
// serial 00001, at a loopback port.
inline SiteFields loopbackSite(quint16 port) {
    SiteFields site;
    site.name = QStringLiteral("Sede");
    site.serial = QStringLiteral("00001");
    site.ip = QStringLiteral("127.0.0.1");
    site.portNumber = port;
    return site;
}

// The operator's click on the selected site on CONTROLAR, as the main window answers it: the
// manager's part of the click, then, when it asks for the site, the loaded site handed over.
inline void clickSite(ConnectionManager& manager, const SiteFields& site) {
    if (manager.ListBox1MouseUp())
        manager.connectTo(site);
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
