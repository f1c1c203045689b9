#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include "link/LinkTimings.h"

struct CurrentSite;
class DeviceClient;
class JournalModel;
class LinkView;

// The connection to the selected site's device: the site click on CONTROLAR and the header
// click, the connected and disconnection handling and the link watchdog TimeOut, which runs
// only while a link is up (linkUp() to linkDown(), which the receiver's ticks follow). One
// "Conexão"/"Conectado" row per connection and one "Conexão"/"Desconectado" row when it ends,
// whoever ends it first: the operator, the watchdog, the receiver, the exit or the device.
// Every end leaves the panel enabled and marked as no longer live.
class ConnectionManager : public QObject {
    Q_OBJECT

  public:
    // The watchdog drops the link on this tick without a complete status frame.
    static constexpr int kTimeoutTicks = 7;

    ConnectionManager(DeviceClient& client, CurrentSite& site, JournalModel& journal,
                      LinkView& view, const LinkTimings& timings = {}, QObject* parent = nullptr);
    ~ConnectionManager() override;

    // Mouse release over ListBox1 on CONTROLAR, any button: connects to the selected site, or
    // only drops the link when one is up.
    void ListBox1MouseUp();
    // Click on the list header ListBoxHeader1 on CONTROLAR: drops a live link.
    void ListBoxHeader1Click();
    // The watchdog tick.
    void TimeOutTimer();

    // Drop the link: forget unread bytes, disconnect and close the socket; when a link was up the
    // disconnection handling has run once before this returns. Used by the clicks, the watchdog,
    // the receiver, the output commands and the exit.
    void dropLink();
    // The link is lost (the watchdog, a refused or unreadable frame, a command that could not be
    // written): the timers stop, the link is dropped, the status line says `status`, the site
    // list loses its selection and the panel answers clicks again.
    void linkLost(const QString& status);
    bool isConnected() const;

    // A complete status frame came: the watchdog starts counting again.
    void resetWatchdog() { ContTimeout = 0; }

    // Watchdog ticks since the last complete status frame or since the link came up.
    int ContTimeout = 0;

    // The watchdog's timer, for tests to look at; they call the tick handler instead of waiting.
    const QTimer& watchdogTimer() const { return TimeOut; }

  signals:
    // A link came up; it has gone, or is lost. The connection's other ticks run in between.
    void linkUp();
    void linkDown();

  private:
    void IdTCPClient1Connected();
    void IdTCPClient1Disconnected();

    DeviceClient& client_;
    CurrentSite& site_;
    JournalModel& journal_;
    LinkView& view_;
    QTimer TimeOut;
};
