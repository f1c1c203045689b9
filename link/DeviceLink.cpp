/*
 * Binds one client and site state to the connection manager and receiver, and keeps the journal's
 * host in step with the client's.
 */
#include "link/DeviceLink.h"

#include "journal/JournalModel.h"

DeviceLink::DeviceLink(JournalModel& journal, LinkView& view, const LinkTimings& timings)
    : manager(client, site, journal, view, timings),
      receiver(client, site, journal, view, manager, timings) {
    QObject::connect(&client, &DeviceClient::hostChanged, &journal, &JournalModel::setHost);
    // The journal gets the current host now, since hostChanged() reports only later changes.
    journal.setHost(client.host());
}

DeviceLink::~DeviceLink() = default;
