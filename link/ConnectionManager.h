#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include "link/LinkTimings.h"
#include "registry/SiteFields.h"

struct CurrentSite;
class DeviceClient;
class JournalModel;
class LinkView;

// The connection to the selected site's device: the site click on CONTROLAR (the site itself
// loaded by the window and handed over as a value) and the header click, the connected and
// disconnection handling and the link watchdog TimeOut, which runs only while a link is up
// (linkUp() to linkDown(), which the receiver's ticks follow). One "Conexão"/"Conectado" row per
// connection and one "Conexão"/"Desconectado" row when it ends, whoever ends it first: the
// operator, the watchdog, the receiver, the exit or the device. Every end leaves the panel enabled
// and marked as no longer live.
//
// Reconnection, when switched on: a link that ended by itself (the watchdog, the device closing,
// a failed read or write) is tried again at the same site, first after kFirstRetrySeconds, then
// after pauses that double up to kMaxRetrySeconds, until it is up or the operator acts (a site
// click, the header click, dropLink()). The status line counts down to the next try; the journal
// gets one "Conexão"/"Reconectando" row when the retrying starts, and "Conectado" when a try
// succeeds; a link that ends before its first complete frame belongs to the same outage. A
// device that refuses the serial number or is of another model is another device at
// that address: its link is not retried. A try does not hold up the panel: the client connects
// in the background.
class ConnectionManager : public QObject {
    Q_OBJECT

  public:
    // The watchdog drops the link on this tick without a complete status frame.
    static constexpr int kTimeoutTicks = 7;
    static constexpr int kFirstRetrySeconds = 2;
    static constexpr int kMaxRetrySeconds = 30;

    ConnectionManager(DeviceClient& client, CurrentSite& site, JournalModel& journal,
                      LinkView& view, const LinkTimings& timings = {}, QObject* parent = nullptr);
    ~ConnectionManager() override;

    // Mouse release over ListBox1 on CONTROLAR, any button. Without a selected site the status
    // line goes back to the list's title; with a link up the click only drops it. True when the
    // click asks for the selected site: the window then loads it and hands it to connectTo().
    bool ListBox1MouseUp();
    // The site the link is for from now on, as the window loaded it: the current-site state
    // takes it and the client is aimed at its host and port. Nothing connects.
    void loadSite(const SiteFields& site);
    // Loads `site` and connects to it; a connect that fails leaves the site list without a
    // selection and says so in the status line.
    void connectTo(const SiteFields& site);
    // Click on the list header ListBoxHeader1 on CONTROLAR: drops a live link.
    void ListBoxHeader1Click();
    // The watchdog tick.
    void TimeOutTimer();

    // The operator's drop (the clicks, CONFIGURAR, the exit): forget unread bytes, disconnect
    // and close the socket; when a link was up the disconnection handling has run once before
    // this returns. Reconnection stops and is not started.
    void dropLink();
    // The link is lost (the watchdog, a refused or unreadable frame, a command that could not be
    // written): the timers stop, the link is dropped, the status line says `status`, the site
    // list loses its selection and the panel answers clicks again. With reconnection on, the
    // site is tried again.
    void linkLost(const QString& status);
    bool isConnected() const;

    // Whether a link that ends by itself is tried again; off unless set.
    void setReconnect(bool on) { reconnect_ = on; }
    // The device at the site's address is not the site's (a refused serial number, a wrong
    // model): while set, an end of the link is not retried. Each connect clears it.
    void setWrongDevice(bool wrong) { wrongDevice_ = wrong; }
    // Between a link that ended by itself and the next connect or the operator's act.
    bool reconnecting() const { return retrying_; }
    // The pause before the current try, and the seconds still to wait for it.
    int retryPause() const { return retryPause_; }
    int secondsToRetry() const { return secondsToRetry_; }
    // The reconnection's countdown tick, every second while a try is awaited.
    void retryTick();

    // A complete status frame came: the watchdog starts counting again, and an outage the
    // retrying was for is over.
    void resetWatchdog() {
        ContTimeout = 0;
        outage_ = false;
    }

    // Watchdog ticks since the last complete status frame or since the link came up.
    int ContTimeout = 0;

    // The watchdog's timer, for tests to look at; they call the tick handler instead of waiting.
    const QTimer& watchdogTimer() const { return TimeOut; }
    const QTimer& retryTimer() const { return retryTimer_; }

  signals:
    // A link came up; it has gone, or is lost. The connection's other ticks run in between.
    void linkUp();
    void linkDown();

  private:
    void IdTCPClient1Connected();
    void IdTCPClient1Disconnected();
    void tryFailed();
    // A link ended by itself: reconnection starts when it is on and the device was the site's.
    void retryAfterLoss();
    void stopRetrying();
    void showRetryStatus();

    DeviceClient& client_;
    CurrentSite& site_;
    JournalModel& journal_;
    LinkView& view_;
    QTimer TimeOut;
    QTimer retryTimer_;
    bool reconnect_ = false;
    bool wrongDevice_ = false;
    bool retrying_ = false;
    // Since the retrying started, no link has brought a complete frame: a device that takes the
    // connect and closes it at once (busy with another client) is still the same outage, with
    // a growing pause and no further "Reconectando" row.
    bool outage_ = false;
    bool operatorEnding_ = false;  // inside dropLink()
    bool losing_ = false;          // inside linkLost(), which reports the end itself
    int retryPause_ = 0;
    int secondsToRetry_ = 0;
};
