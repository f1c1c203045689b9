#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

#include "tests/link/LinkFixture.h"
#include "tests/support/Wine.h"

#ifdef Q_OS_LINUX
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

using Fault = DeviceSimulator::Fault;

const QString kConnectionEvent = QStringLiteral("Conexão");
const QString kWrongModelText =
    QStringLiteral("Este software  se comunica apenas com o modelo QUIV-16E/Exp ! ");

// --- Connection manager ----------------------------------------------------------------------

using Connection = LinkFixture;

TEST_F(Connection, ConnectsStartsTheTimersAndJournalsOneRow) {
    connectSite();
    EXPECT_EQ(view.status, "CONECTADO a Sede");
    EXPECT_TRUE(receiver.receiveTimer().isActive());
    EXPECT_TRUE(manager.watchdogTimer().isActive());
    EXPECT_TRUE(receiver.outputRequestTimer().isActive());
    EXPECT_EQ(manager.ContTimeout, 0);
    ASSERT_EQ(journal.usedRows().size(), 1u);
    const JournalRow row = journal.usedRows()[0];
    EXPECT_EQ(row[1], kConnectionEvent);
    EXPECT_EQ(row[2], "Conectado");
    EXPECT_EQ(row[5], "127.0.0.1");
    EXPECT_EQ(row[6], "- - - - -");
}

TEST_F(Connection, TimerIntervalsAreTheSystemsOwn) {
    const DeviceLink l{journal, view};
    const QTimer& timer1 = l.receiver.receiveTimer();
    const QTimer& timeOut = l.manager.watchdogTimer();
    const QTimer& pedeSaidas = l.receiver.outputRequestTimer();
    EXPECT_EQ(timer1.interval(), 300);
    EXPECT_EQ(timeOut.interval(), 1000);
    EXPECT_EQ(pedeSaidas.interval(), 1000);
    EXPECT_FALSE(timer1.isActive() || timeOut.isActive() || pedeSaidas.isActive());
}

TEST_F(Connection, RefusedPortFailsWithoutRow) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    clickSite(manager, loopbackSite(port));
    EXPECT_FALSE(client.isConnected());
    EXPECT_EQ(view.status, "Falha de conexão com este local");
    EXPECT_FALSE(view.selected);
    EXPECT_TRUE(journal.usedRows().empty());
    EXPECT_FALSE(receiver.receiveTimer().isActive() || manager.watchdogTimer().isActive());
}

TEST_F(Connection, HostNameIsResolvedToIpv4) {
    siteToLoad.ip = QStringLiteral("localhost");
    connectSite();
    EXPECT_EQ(view.status, "CONECTADO a Sede");
}

#ifdef Q_OS_LINUX
// A loopback listener whose accept queue is full drops further connection requests, so a
// connect to it neither succeeds nor is refused: the time limit must end it.
TEST_F(Connection, ConnectGivesUpAtTheTimeLimit) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const quint16 port = ntohs(address.sin_port);
    // Fill the queue: these connections are never accepted.
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        // Non-blocking: the connection is in progress, or queued, when this returns.
        static_cast<void>(::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address));
        fillers.push_back(s);
    }
    // The first of them fits the queue: once it is through, the queue is full.
    pollfd first{fillers[0], POLLOUT, 0};
    ASSERT_EQ(::poll(&first, 1, 1000), 1);

    client.setConnectTimeout(250);
    QElapsedTimer clock;
    clock.start();
    clickSite(manager, loopbackSite(port));
    const qint64 took = clock.elapsed();
    for (int s : fillers)
        ::close(s);
    ::close(listener);

    EXPECT_FALSE(client.isConnected());
    EXPECT_EQ(view.status, "Falha de conexão com este local");
    EXPECT_TRUE(journal.usedRows().empty());
    EXPECT_GE(took, 200);
}
#endif

TEST_F(Connection, ClickWhileConnectedOnlyDisconnects) {
    connectSite();
    view.selected = true;  // the operator picks another site
    EXPECT_FALSE(manager.ListBox1MouseUp()) << "the clicked site is not loaded";
    EXPECT_FALSE(client.isConnected());
    EXPECT_EQ(view.status, "DESCONECTADO de Sede");
    EXPECT_FALSE(view.selected);
    EXPECT_EQ(rows(kConnectionEvent, "Desconectado"), 1);
    EXPECT_FALSE(receiver.receiveTimer().isActive() || manager.watchdogTimer().isActive() ||
                 receiver.outputRequestTimer().isActive());
}

// The tab a click came on is the window's to judge: the manager sees only CONTROLAR's clicks.
TEST_F(Connection, HeaderClickDropsOnlyALiveLink) {
    for (const bool connectedBefore : {true, false}) {
        SCOPED_TRACE(connectedBefore ? "connected" : "idle");
        if (connectedBefore)
            connectSite();
        view.status = connectedBefore ? QStringLiteral("CONECTADO a Sede") : QString();
        view.selected = true;
        manager.ListBoxHeader1Click();
        EXPECT_FALSE(client.isConnected());
        EXPECT_EQ(view.status, connectedBefore ? "DESCONECTADO de Sede" : "");
        client.drop();
    }
}

TEST_F(Connection, MouseUpWithoutSelection) {
    view.selected = false;
    view.status = QStringLiteral("x");
    EXPECT_FALSE(manager.ListBox1MouseUp()) << "no site is loaded";
    EXPECT_EQ(view.status, "LOCAIS CADASTRADOS");
}

TEST_F(Connection, WatchdogDropsOnTheSeventhTick) {
    connectSite();
    for (int i = 0; i < 6; ++i)
        manager.TimeOutTimer();
    EXPECT_TRUE(client.isConnected());
    EXPECT_EQ(manager.ContTimeout, 6);
    view.panelEnabled = false;  // as after an output command
    manager.TimeOutTimer();
    EXPECT_FALSE(client.isConnected());
    EXPECT_EQ(view.status, "DESCONECTADO (TIMEOUT)");
    EXPECT_EQ(manager.ContTimeout, 0);
    EXPECT_TRUE(view.panelEnabled);
    EXPECT_FALSE(view.selected);
    EXPECT_EQ(rows(kConnectionEvent, "Desconectado"), 1);
    EXPECT_FALSE(receiver.receiveTimer().isActive() || manager.watchdogTimer().isActive() ||
                 receiver.outputRequestTimer().isActive());
}

TEST_F(Connection, CompleteFrameRestartsTheWatchdog) {
    connectSite();
    for (int i = 0; i < 6; ++i)
        manager.TimeOutTimer();
    requestAndReceive();
    EXPECT_EQ(manager.ContTimeout, 0);
    manager.TimeOutTimer();
    EXPECT_TRUE(client.isConnected());
}

// Whoever ends a connection first, its end is journalled once: a device that closes its side
// and then the watchdog, the operator and the exit must not add a second row.
TEST_F(Connection, DeviceCloseGivesOneRow) {
    connectSite();
    sim.setFault(Fault::Close, true);
    receiver.TimerPedeSaidasTimer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !client.isConnected(); }, 1000));
    EXPECT_TRUE(view.status.startsWith("DESCONECTADO"));
    EXPECT_FALSE(receiver.receiveTimer().isActive() || manager.watchdogTimer().isActive());
    for (int i = 0; i < 7; ++i)
        manager.TimeOutTimer();
    manager.ListBoxHeader1Click();
    receiver.Timer1Timer();
    manager.dropLink();
    EXPECT_EQ(rows(kConnectionEvent, "Desconectado"), 1);
    EXPECT_EQ(rows(kConnectionEvent, "Conectado"), 1);
}

TEST_F(Connection, ExitDropGivesOneRowAndReconnectWorks) {
    connectSite();
    manager.dropLink();
    manager.dropLink();
    EXPECT_EQ(rows(kConnectionEvent, "Desconectado"), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sim.hasClient(); }, 1000));
    connectSite();
    requestAndReceive();
    EXPECT_FALSE(view.editRetornoText.isEmpty());
    EXPECT_EQ(rows(kConnectionEvent, "Conectado"), 2);
}

// --- Reconnection --------------------------------------------------------------------------

// The link with reconnection switched on, and what ends a link on its own: the device closing on
// a request, or falling silent until the watchdog drops it.
class Reconnection : public LinkFixture {
  protected:
    void SetUp() override {
        LinkFixture::SetUp();
        manager.setReconnect(true);
    }

    enum class Loss { Close, Silence };
    void lose(Loss loss) {
        if (loss == Loss::Close) {
            sim.setFault(Fault::Close, true);
            receiver.SemaforoTimer1 = false;
            receiver.TimerPedeSaidasTimer();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !client.isConnected(); }, 1000));
            sim.setFault(Fault::Close, false);
        } else {
            sim.setFault(Fault::Silence, true);
            for (int i = 0; i < ConnectionManager::kTimeoutTicks; ++i)
                manager.TimeOutTimer();
            sim.setFault(Fault::Silence, false);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !sim.hasClient(); }, 1000));
    }

    // The countdown's ticks up to the try, and the try's end: up, or failed and counting again.
    void runTry() {
        const int ticks = manager.secondsToRetry();
        for (int i = 0; i < ticks; ++i)
            manager.retryTick();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !client.connecting(); }, 2000));
    }

    // A port on which nothing listens: the site's device is away.
    static quint16 deadPort() {
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost, 0);
        const quint16 port = closed.serverPort();
        closed.close();
        return port;
    }
};

TEST_F(Reconnection, LinkThatEndsByItselfIsTriedAgainWithOneRowPerOutage) {
    for (const Loss loss : {Loss::Close, Loss::Silence}) {
        SCOPED_TRACE(loss == Loss::Close ? "close" : "silence");
        journal.ApagaRegistros();
        connectSite();
        lose(loss);
        EXPECT_TRUE(manager.reconnecting());
        EXPECT_TRUE(manager.retryTimer().isActive());
        EXPECT_EQ(view.status, "RECONECTANDO a Sede em 2 s");
        EXPECT_FALSE(view.live) << "the stale-state cue stays while the link is down";
        EXPECT_TRUE(view.panelEnabled);
        manager.retryTick();
        EXPECT_EQ(view.status, "RECONECTANDO a Sede em 1 s");

        // The device is away for three tries: one row for the whole outage, none per try.
        const quint16 port = client.port();
        client.setPort(deadPort());
        for (int attempt = 0; attempt < 3; ++attempt)
            runTry();
        EXPECT_TRUE(manager.reconnecting());
        EXPECT_FALSE(client.isConnected());

        client.setPort(port);
        runTry();
        ASSERT_TRUE(client.isConnected()) << view.status.toStdString();
        EXPECT_FALSE(manager.reconnecting());
        EXPECT_FALSE(manager.retryTimer().isActive());
        EXPECT_EQ(view.status, "CONECTADO a Sede");
        EXPECT_TRUE(view.live);
        // The link's ticks run again, the output-state request among them.
        EXPECT_TRUE(receiver.receiveTimer().isActive() &&
                    receiver.outputRequestTimer().isActive() && manager.watchdogTimer().isActive());
        requestAndReceive();
        EXPECT_FALSE(view.editRetornoText.isEmpty());
        EXPECT_EQ(estados(kConnectionEvent),
                  (QStringList{"Conectado", "Desconectado", "Reconectando", "Conectado"}));
        manager.dropLink();
        QUIV_SKIP_UNDER_WINE(kResetNotReported);  // the simulator must see the drop
        ASSERT_TRUE(QTest::qWaitFor([&] { return !sim.hasClient(); }, 1000));
    }
}

TEST_F(Reconnection, PauseDoublesUpToItsBound) {
    connectSite();
    client.setPort(deadPort());
    lose(Loss::Silence);
    QList<int> pauses{manager.retryPause()};
    for (int attempt = 0; attempt < 6; ++attempt) {
        runTry();
        pauses << manager.retryPause();
    }
    EXPECT_EQ(pauses, (QList<int>{2, 4, 8, 16, 30, 30, 30}));
    EXPECT_EQ(view.status, "RECONECTANDO a Sede em 30 s");
    EXPECT_EQ(rows(kConnectionEvent, "Reconectando"), 1);
    EXPECT_EQ(rows(kConnectionEvent, "Desconectado"), 1);
}

// A device busy with another client takes each try's connect and closes it at once. That is
// still the outage the retrying started for: the pause keeps growing and no further
// "Reconectando" row comes, so such a device cannot fill the journal every two seconds. A link
// that brought a frame ends the outage: the next loss starts over at 2 s with its own row.
TEST_F(Reconnection, LinksThatCloseBeforeAFrameBelongToTheSameOutage) {
    connectSite();
    lose(Loss::Close);
    QTcpSocket other;  // the simulator serves one client and turns the next away
    other.connectToHost(QHostAddress::LocalHost, sim.port());
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim.hasClient(); }, 1000));
    for (const int pause : {4, 8}) {
        runTry();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !client.isConnected(); }, 1000));
        EXPECT_TRUE(manager.reconnecting());
        EXPECT_EQ(manager.retryPause(), pause);
    }
    other.abort();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sim.hasClient(); }, 1000));
    runTry();
    ASSERT_TRUE(client.isConnected());
    requestAndReceive();
    EXPECT_EQ(rows(kConnectionEvent, "Reconectando"), 1);
    EXPECT_EQ(rows(kConnectionEvent, "Conectado"), 4);

    lose(Loss::Close);
    EXPECT_EQ(manager.retryPause(), ConnectionManager::kFirstRetrySeconds);
    EXPECT_EQ(rows(kConnectionEvent, "Reconectando"), 2);
}

// Off, or ended by the operator, or another device at the address: the link stays down.
TEST_F(Reconnection, NotTriedWhenOffAfterTheOperatorOrForAnotherDevice) {
    struct Case {
        const char* name;
        std::function<void()> end;
    };
    const Case cases[] = {
        {"off, close",
         [&] {
             manager.setReconnect(false);
             lose(Loss::Close);
         }},
        {"off, silence",
         [&] {
             manager.setReconnect(false);
             lose(Loss::Silence);
         }},
        {"site click", [&] { clickSite(manager, siteToLoad); }},
        {"header click", [&] { manager.ListBoxHeader1Click(); }},
        {"drop (CONFIGURAR, exit)", [&] { manager.dropLink(); }},
        {"serial",
         [&] {
             sim.setFault(Fault::SerialError, true);
             requestAndReceive();
             QCoreApplication::sendPostedEvents();
             sim.setFault(Fault::SerialError, false);
             for (int i = 0; i < ConnectionManager::kTimeoutTicks; ++i)
                 manager.TimeOutTimer();
         }},
        {"model",
         [&] {
             sim.setFault(Fault::WrongModel, true);
             requestAndReceive();
             QCoreApplication::sendPostedEvents();
             sim.setFault(Fault::WrongModel, false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager.setReconnect(true);
        journal.ApagaRegistros();
        connectSite();
        c.end();
        EXPECT_FALSE(client.isConnected());
        EXPECT_FALSE(manager.reconnecting());
        EXPECT_FALSE(manager.retryTimer().isActive());
        EXPECT_FALSE(view.status.startsWith("RECONECTANDO")) << view.status.toStdString();
        manager.retryTick();
        EXPECT_FALSE(client.connecting() || client.isConnected());
        EXPECT_EQ(rows(kConnectionEvent, "Reconectando"), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !sim.hasClient(); }, 1000));
    }
}

// The operator acts while a try is awaited or under way: the retrying ends there.
TEST_F(Reconnection, OperatorStopsTheRetrying) {
    connectSite();
    lose(Loss::Close);
    ASSERT_TRUE(manager.reconnecting());
    manager.ListBoxHeader1Click();
    EXPECT_FALSE(manager.reconnecting());
    EXPECT_FALSE(manager.retryTimer().isActive());
    EXPECT_EQ(view.status, "DESCONECTADO de Sede");

    connectSite();
    lose(Loss::Close);
    for (int i = 0; i < manager.retryPause(); ++i)
        manager.retryTick();
    ASSERT_TRUE(client.connecting());
    manager.dropLink();  // the exit: the try under way is given up
    EXPECT_FALSE(client.connecting());
    QTest::qWait(50);
    EXPECT_FALSE(client.isConnected());
    EXPECT_EQ(rows(kConnectionEvent, "Conectado"), 2);

    // A site click while a try is under way: the try is given up and the click connects, once.
    connectSite();
    lose(Loss::Close);
    for (int i = 0; i < manager.retryPause(); ++i)
        manager.retryTick();
    ASSERT_TRUE(client.connecting());
    connectSite();
    EXPECT_FALSE(manager.reconnecting());
    QTest::qWait(50);
    EXPECT_EQ(view.status, "CONECTADO a Sede");
    EXPECT_EQ(rows(kConnectionEvent, "Conectado"), 4);
}

// A site given by its name is looked up again for each try, without holding up the panel.
TEST_F(Reconnection, SiteGivenByNameIsLookedUpForEachTry) {
    connectSite();
    lose(Loss::Close);
    client.setHost(QStringLiteral("localhost"));
    runTry();
    EXPECT_TRUE(client.isConnected()) << view.status.toStdString();
    EXPECT_EQ(view.status, "CONECTADO a Sede");
}

// --- Status receiver -------------------------------------------------------------------------

using Receiver = LinkFixture;

TEST_F(Receiver, OutputStateRequestOnlyWhenQuiet) {
    connectSite();
    receiver.SemaforoTimer1 = true;
    receiver.TimerPedeSaidasTimer();
    QTest::qWait(20);
    EXPECT_EQ(client.bytesAvailable(), 0);  // nothing was asked
    EXPECT_EQ(receiver.outputRequestTimer().interval(), 3600 * 1000);
    receiver.SemaforoTimer1 = false;
    receiver.TimerPedeSaidasTimer();
    EXPECT_TRUE(awaitBytes());
    EXPECT_EQ(receiver.outputRequestTimer().interval(), 5000);
}

TEST_F(Receiver, QuietTickDiscardsAndClearsTheFlag) {
    connectSite();
    receiver.Timer1Timer();
    EXPECT_FALSE(receiver.SemaforoTimer1);
    EXPECT_TRUE(view.editRetornoText.isEmpty());
    EXPECT_EQ(view.retornoColour, std::nullopt);
    EXPECT_TRUE(client.isConnected());
}

TEST_F(Receiver, FrameIsShownAndPolledAndTheColourSwaps) {
    connectSite();
    requestAndReceive();
    EXPECT_TRUE(receiver.SemaforoTimer1);
    EXPECT_EQ(view.editRetornoText.size(), 35);
    EXPECT_TRUE(view.editRetornoText.startsWith("<S"));
    EXPECT_EQ(view.retornoColour, FrameColour::First);
    EXPECT_TRUE(view.panelEnabled);
    nextFrame();  // the poll's answer
    EXPECT_TRUE(view.editRetornoText.startsWith("<E"));
    EXPECT_EQ(view.retornoColour, FrameColour::Second);
    nextFrame();
    EXPECT_EQ(view.retornoColour, FrameColour::First);
}

TEST_F(Receiver, InputsWithNormallyClosedAndRowsOnlyOnChange) {
    connectSite();
    site.Enf[1] = true;  // normally closed: "0" is on
    sim.setInput(2, true);
    sim.setInput(3, true);
    site.Enf[3] = true;   // normally closed and "1": off
    requestAndReceive();  // the outputs
    nextFrame();          // the inputs
    EXPECT_EQ(view.inputs[1], 1);
    EXPECT_EQ(view.inputs[2], 1);
    EXPECT_EQ(view.inputs[3], 0);
    EXPECT_EQ(view.inputs[4], 0);
    EXPECT_EQ(estados("Entrada"), (QStringList{"E1-ON", "E2-ON"}));
    EXPECT_EQ(site.Entrada[1], "E1-ON");
    EXPECT_EQ(site.Entrada[3], "E3-OFF");
    const JournalRow row = journal.usedRows().back();
    EXPECT_EQ(row[5], "127.0.0.1");
    EXPECT_EQ(row[6], "00001");

    nextFrame();  // the same states again
    EXPECT_EQ(estados("Entrada"), (QStringList{"E1-ON", "E2-ON"}));

    sim.setInput(1, true);  // normally closed: now off
    sim.setInput(16, true);
    nextFrame();
    EXPECT_EQ(estados("Entrada"), (QStringList{"E1-ON", "E2-ON", "E1-OFF", "E16-ON"}));
    EXPECT_EQ(view.inputs[1], 0);
    EXPECT_EQ(view.inputs[16], 1);
}

TEST_F(Receiver, OutputsSetReleWithoutRows) {
    connectSite();
    site.Rele[3] = true;  // left over from another site
    client.write(buildCommandFrame(kFunctionOn, 16, 0, u"00001").bytes());
    nextFrame();
    EXPECT_TRUE(view.editRetornoText.startsWith("<S"));
    EXPECT_TRUE(site.Rele[16]);
    EXPECT_FALSE(site.Rele[3]);
    EXPECT_EQ(view.outputs[16], 1);
    EXPECT_EQ(view.outputs[3], 0);
    EXPECT_TRUE(estados("Entrada").isEmpty());
}

TEST_F(Receiver, ToneOncePerAlertingActiveInputInChannelOrder) {
    connectSite();
    site.Esom[3] = true;
    site.Esom[4] = true;  // inactive: silent
    site.Esom[9] = true;
    site.Enf[9] = true;  // normally closed and "0": active
    sim.setInput(3, true);
    sim.setInput(5, true);  // active without sound
    requestAndReceive();
    for (int frame = 0; frame < 2; ++frame) {
        view.calls.clear();
        nextFrame();
        QStringList tones;
        for (int i = 0; i < view.calls.size(); ++i)
            if (view.calls[i] == "tone")
                tones << view.calls[i - 1];  // the item shown right before the tone
        EXPECT_EQ(tones, (QStringList{"E3:on", "E9:on"}));
    }
}

TEST_F(Receiver, TwoFramesInOneBurst) {
    connectSite();
    requestAndReceive();
    ASSERT_TRUE(awaitBytes());  // the answer to the poll
    receiver.SemaforoTimer1 = false;
    receiver.TimerPedeSaidasTimer();  // a second request: a second frame
    ASSERT_TRUE(awaitBytes(2 * kStatusFrameSize));
    // The first tick's poll is not answered, so the next tick sees no new bytes.
    sim.setFault(DeviceSimulator::Fault::Silence, true);
    receiver.Timer1Timer();  // takes the first
    EXPECT_TRUE(receiver.SemaforoTimer1);
    // No new bytes when the next tick looks, so the second frame that was already waiting is
    // discarded.
    receiver.Timer1Timer();
    EXPECT_FALSE(receiver.SemaforoTimer1);
    EXPECT_EQ(client.bytesAvailable(), 0);
}

TEST_F(Receiver, ItemThatCannotBeShownEndsTheTick) {
    struct Failing : FakeView {
        void showInput(int channel, bool on) override {
            if (channel == 2)
                throw std::runtime_error("Ledliga.ico não encontrado");
            FakeView::showInput(channel, on);
        }
    };
    Failing failing;
    DeviceLink other{journal, failing, kHeldTimings};
    DeviceClient& client = other.client;
    ConnectionManager& m = other.manager;
    StatusReceiver& r = other.receiver;
    failing.selected = true;
    auto awaitBytes = [&] {
        return QTest::qWaitFor([&] { return client.bytesAvailable() >= kStatusFrameSize; }, 1000);
    };
    clickSite(m, loopbackSite(sim.port()));
    ASSERT_TRUE(client.isConnected());
    sim.setInput(1, true);
    r.TimerPedeSaidasTimer();
    ASSERT_TRUE(awaitBytes());
    r.Timer1Timer();  // outputs
    ASSERT_TRUE(awaitBytes());
    r.Timer1Timer();                       // inputs: stops at item 2
    QCoreApplication::sendPostedEvents();  // the error is shown after the tick
    EXPECT_EQ(failing.errors, QStringList{"Ledliga.ico não encontrado"});
    EXPECT_EQ(failing.inputs[1], 1);
    EXPECT_EQ(failing.inputs[3], 0);
    EXPECT_TRUE(estados("Entrada").isEmpty());
    QTest::qWait(20);
    EXPECT_EQ(client.bytesAvailable(), 0);  // no poll went out
}

// Each misbehaviour of the device, and what the panel shows after one request and its answer.
TEST_F(Receiver, DeviceFaults) {
    struct Case {
        Fault fault;
        bool connected;
        const char* status;  // status line afterwards
        QStringList messages;
        bool frameShown;  // EditRetorno got a frame
        bool semaforo;    // SemaforoTimer1 afterwards
        bool unlocked;    // the panel, locked by a command before, answers clicks again
    };
    const Case cases[] = {
        // Part of a frame and then nothing: the bounded wait ends it as a failed read.
        {Fault::Stall, false, "DESCONECTADO", {}, false, false, true},
        // One stray byte taken per tick; the frame behind it is not read by this tick.
        {Fault::Stray, true, "CONECTADO a Sede", {}, false, false, false},
        {Fault::WrongModel, false, "DESCONECTADO", {kWrongModelText}, true, false, true},
        {Fault::BadEnd, true, "CONECTADO a Sede", {}, true, false, true},
        // The status line says it as long as the device does.
        {Fault::SerialError,
         true,
         "Número de série incorreto",
         {"Número de série incorreto"},
         true,
         true,
         true},
        {Fault::Flood, true, "CONECTADO a Sede", {}, true, true, true},
        {Fault::Silence, true, "CONECTADO a Sede", {}, false, false, false},
        // A burst with no "<" is thrown away like any bytes of a tick without a frame; it once
        // made the tick wait for a byte that never came and drop the link.
        {Fault::Junk, true, "CONECTADO a Sede", {}, false, false, false},
        // The device closes while a command waits for its answer: the panel must not stay
        // locked with no link left to unlock it.
        {Fault::Close, false, "DESCONECTADO", {}, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(DeviceSimulator::faultName(c.fault).toStdString());
        journal.ApagaRegistros();
        view.messages.clear();
        view.editRetornoText.clear();
        connectSite();
        EXPECT_TRUE(view.live);
        view.panelEnabled = false;  // as an output command leaves it
        sim.setFault(c.fault, true);
        receiver.SemaforoTimer1 = false;
        receiver.TimerPedeSaidasTimer();
        // The tick comes when the device's whole answer is in.
        switch (c.fault) {
            case Fault::Silence:
                QTest::qWait(20);  // nothing is to come
                break;
            case Fault::Close:
                ASSERT_TRUE(QTest::qWaitFor([&] { return !client.isConnected(); }, 1000));
                break;
            case Fault::Stall:
                ASSERT_TRUE(awaitBytes(DeviceSimulator::StallBytes));
                break;
            case Fault::Stray:
                ASSERT_TRUE(
                    awaitBytes(qint64(sizeof DeviceSimulator::StrayBytes) - 1 + kStatusFrameSize));
                break;
            case Fault::Junk:
                ASSERT_TRUE(awaitBytes(DeviceSimulator::JunkBytes));
                break;
            case Fault::Flood:
                ASSERT_TRUE(awaitBytes(DeviceClient::kReadBufferBytes));
                break;
            default:
                ASSERT_TRUE(awaitBytes());
        }
        receiver.Timer1Timer();
        QCoreApplication::sendPostedEvents();  // the messages are shown after the tick

        EXPECT_EQ(client.isConnected(), c.connected);
        EXPECT_EQ(view.status, c.status);
        EXPECT_EQ(view.messages, c.messages);
        EXPECT_EQ(!view.editRetornoText.isEmpty(), c.frameShown);
        EXPECT_EQ(receiver.SemaforoTimer1, c.semaforo);
        EXPECT_EQ(view.panelEnabled, c.unlocked);
        EXPECT_EQ(view.live, c.connected) << "a panel without a link is not shown as live";
        EXPECT_EQ(rows(kConnectionEvent, "Desconectado"), c.connected ? 0 : 1);
        if (c.fault == Fault::BadEnd) {
            EXPECT_TRUE(view.editRetornoText.endsWith("]"));
        }
        if (c.fault == Fault::Flood) {
            // The older frames were dropped: what is left is less than one frame plus what
            // came during the tick, and never more than the bounded buffer.
            EXPECT_LE(client.bytesAvailable(), DeviceClient::kReadBufferBytes);
        }
        if (c.connected) {
            // A device that sends no acceptable frame is dropped by the watchdog.
            sim.setFault(c.fault, false);
            for (int i = 0; i < 7; ++i)
                manager.TimeOutTimer();
            EXPECT_EQ(view.status, "DESCONECTADO (TIMEOUT)");
            EXPECT_EQ(rows(kConnectionEvent, "Desconectado"), 1);
            EXPECT_TRUE(view.panelEnabled);
            EXPECT_FALSE(view.live);
        } else {
            sim.setFault(c.fault, false);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !sim.hasClient(); }, 1000));
    }
}

// A device stuck on the serial-number error keeps the link up with complete frames. Its box
// comes once per connection, even while ticks run inside it, and never over another modal
// window; the status line keeps saying it until an acceptable frame comes.
TEST_F(Receiver, SerialErrorBoxOncePerConnection) {
    connectSite();
    sim.setFault(Fault::SerialError, true);
    int ticksInsideBox = 0;
    view.duringMessage = [&] {
        for (int i = 0; i < 3; ++i) {
            receiver.SemaforoTimer1 = false;
            receiver.TimerPedeSaidasTimer();
            if (awaitBytes()) {
                receiver.Timer1Timer();
                ++ticksInsideBox;
            }
        }
        QCoreApplication::processEvents();  // as the box's own event loop
    };
    requestAndReceive();
    QCoreApplication::sendPostedEvents();  // the box opens after the tick
    EXPECT_EQ(ticksInsideBox, 3);
    view.duringMessage = nullptr;
    for (int frame = 0; frame < 4; ++frame) {
        requestAndReceive();
        QCoreApplication::sendPostedEvents();
    }
    EXPECT_EQ(view.messages, QStringList{"Número de série incorreto"});
    EXPECT_EQ(view.status, "Número de série incorreto");
    EXPECT_TRUE(client.isConnected());

    sim.setFault(Fault::SerialError, false);
    requestAndReceive();
    EXPECT_EQ(view.status, "CONECTADO a Sede");

    QUIV_SKIP_UNDER_WINE(kResetNotReported);  // the simulator must see the drop

    // The next connection may tell it once more, but not over a modal window: the box waits
    // for a refused frame that comes when the window is gone.
    manager.dropLink();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sim.hasClient(); }, 1000));
    connectSite();
    sim.setFault(Fault::SerialError, true);
    view.messages.clear();
    view.modalOpen = true;
    requestAndReceive();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(view.messages.isEmpty());
    EXPECT_EQ(view.status, "Número de série incorreto");
    view.modalOpen = false;
    requestAndReceive();
    requestAndReceive();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(view.messages, QStringList{"Número de série incorreto"});
}

// A device that floods: whatever it sends, the panel keeps only the newest frame and its memory
// stays bounded.
TEST_F(Receiver, FloodKeepsTheNewestFrame) {
    connectSite();
    sim.setFault(Fault::Flood, true);
    // The buffer fills up to its bound and no further.
    ASSERT_TRUE(awaitBytes(DeviceClient::kReadBufferBytes));
    EXPECT_LE(client.bytesAvailable(), DeviceClient::kReadBufferBytes);
    sim.setInput(7, true);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(awaitBytes(DeviceClient::kReadBufferBytes));
        receiver.Timer1Timer();
    }
    EXPECT_EQ(view.inputs[7], 1);
    sim.setFault(Fault::Flood, false);
}

}  // namespace
