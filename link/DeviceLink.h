#pragma once

#include "link/ConnectionManager.h"
#include "link/CurrentSite.h"
#include "link/DeviceClient.h"
#include "link/LinkTimings.h"
#include "link/StatusReceiver.h"

class JournalModel;
class LinkView;

// The device link, assembled once: the client, the loaded site, the output command being sent,
// the connection manager and the status receiver, reporting to `view`. The journal's rows carry
// the client's host. The program and the tests build the same assembly; only the tests stretch
// the timings.
class DeviceLink {
  public:
    DeviceLink(JournalModel& journal, LinkView& view, const LinkTimings& timings = {});
    ~DeviceLink();

    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    DeviceClient client;
    CurrentSite site;
    PendingCommand pending;
    ConnectionManager manager;
    StatusReceiver receiver;
};
