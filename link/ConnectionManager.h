#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

struct CurrentSite;
class DeviceClient;
class JournalModel;
class LinkView;

// The connection to the selected site's device: the site click and the header click, the
// connected and disconnection handling, the link watchdog TimeOut and the three timers of a
// connection (Timer1, TimeOut, TimerPedeSaidas), which run only while a link is up. One
// "Conexão"/"Conectado" row per connection and one "Conexão"/"Desconectado" row when it ends,
// whoever ends it first: the operator, the watchdog, the receiver, the exit or the device.
// Every end leaves the panel enabled and marked as no longer live.
class ConnectionManager : public QObject {
    Q_OBJECT

  public:
    static constexpr int kTimer1Ms = 300;
    static constexpr int kTimeOutMs = 1000;
    static constexpr int kTimerPedeSaidasFirstMs = 1000;
    // The watchdog drops the link on this tick without a complete status frame.
    static constexpr int kTimeoutTicks = 7;

    ConnectionManager(DeviceClient& client, CurrentSite& site, JournalModel& journal,
                      LinkView& view, QObject* parent = nullptr);
    ~ConnectionManager() override;

    // Mouse release over ListBox1, any button, on either tab.
    void ListBox1MouseUp();
    // Item click in ListBox1: acts only on the CONFIGURAR tab.
    void ListBox1ItemClick();
    // Click on the list header ListBoxHeader1: on CONTROLAR, drops a live link.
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

    // The timers of a connection; their timeouts are wired here (TimeOut) and by the receiver
    // (Timer1, TimerPedeSaidas). Tests call the tick handlers instead of waiting.
    QTimer Timer1;
    QTimer TimeOut;
    QTimer TimerPedeSaidas;
    // Watchdog ticks since the last complete status frame or since the link came up.
    int ContTimeout = 0;

  private:
    void IdTCPClient1Connected();
    void IdTCPClient1Disconnected();

    DeviceClient& client_;
    CurrentSite& site_;
    JournalModel& journal_;
    LinkView& view_;
};
