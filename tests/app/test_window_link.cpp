#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QRegularExpression>
#include <QTabBar>
#include <QTcpServer>
#include <QTest>
#include <QThread>
#include <functional>

#include "app/Aplicacao.h"
#include "app/Form_Fechando.h"
#include "app/uMain.h"
#include "journal/JournalStore.h"
#include "journal/ReadThread.h"
#include "journal/ui/Form_senha_apagar.h"
#include "journal/ui/Registros.h"
#include "registry/DataRoot.h"
#include "registry/Database.h"
#include "registry/PanelOptions.h"
#include "registry/ui/DigitarSenha.h"
#include "sim/DeviceSimulator.h"
#include "tests/support/DialogsRecorder.h"
#include "tests/support/LayoutChecks.h"
#include "tests/support/LinkStack.h"
#include "tests/support/TempDataRoot.h"

namespace {

// The real main window on a fresh data root with one site, SEDE, that points at the simulator
// on an OS-chosen loopback port. The link's timers are stretched so that only the ticks a test
// calls run; the operator's clicks are QTest clicks on the widgets.
class WindowLink : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(sim.listen(QHostAddress::LocalHost, 0));
        {
            auto opened = Database::open(DataRoot::databaseFile());
            SiteStore store(*opened.db);
            store.updateSettings({{QStringLiteral("BT4n"), QStringLiteral("2")}});
            store.appendSite({"SEDE", "127.0.0.1", QString::number(sim.port()), "KOR:00001"});
        }
        startPanel();
    }
    void startPanel() {
        app.reset();
        app = std::make_unique<Aplicacao>(/*startsWriter=*/false, kHeldTimings);
        window().closingPause = std::chrono::milliseconds(0);
        window().writeWaitLimit = std::chrono::milliseconds(50);
        // Whether this machine has a sound device is not the test's business.
        window().soundAvailable = true;
        window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    }

    TKOR_Mobile& window() { return app->mainWindow(); }
    bool connected() { return window().link().client.isConnected(); }

    // A click on SEDE in the site list; the link acts on the mouse release.
    void clickSite() {
        QListWidget* list = window().ListBox1;
        const QPoint at = list->visualItemRect(list->item(0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::sendPostedEvents();  // the queued mouse-release handler
    }
    void clickItem(ItemKind kind, int channel) {
        QTest::mouseClick(window().ListBoxComandoSaidas->item(kind, channel), Qt::LeftButton);
    }
    // The device's next frame, taken by one receive tick.
    void receiveFrame() {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return window().link().client.bytesAvailable() >= kStatusFrameSize; }, 1000));
        window().link().receiver.Timer1Timer();
    }
    // Input 2 goes on at the device and the panel shows it: the output-state request starts the
    // exchange, the poll after it brings the inputs.
    void receiveInputTwoOn() {
        sim.setInput(2, true);
        window().link().receiver.TimerPedeSaidasTimer();
        receiveFrame();  // "S"
        receiveFrame();  // "E": input 2 on
        EXPECT_EQ(window().ListBoxComandoSaidas->item(ItemKind::Entrada, 2)->textColour().rgba(),
                  PanelItem::kOnColour);
    }
    QStringList journal() const {
        QStringList found;
        for (const JournalRow& row : app->journal().usedRows())
            found << row[1] + "/" + row[2];
        return found;
    }
    int bt2t() { return app->sites().readSettings().integer(QStringLiteral("BT2t")); }

    // The journal writer runs on its own, each write taking a while, as on a busy disk.
    void runSlowWriter() {
        window().writeWaitLimit = std::chrono::milliseconds(5000);
        app->writer()->setWriteHook([] { QThread::msleep(150); });
        app->writer()->startLoop();
    }
    // What the journal table holds now, read back as the next start would.
    std::vector<JournalRow> storedJournal() {
        auto opened = Database::open(DataRoot::databaseFile());
        JournalModel stored;
        CarregaRegistros(*opened.db, stored);
        return stored.usedRows();
    }
    int storedUltimoEvento() {
        auto opened = Database::open(DataRoot::databaseFile());
        return SiteStore(*opened.db).readSettings().integer(QStringLiteral("Ultimo_evento"));
    }
    QByteArray newestExport() {
        const QStringList exports =
            QDir(DataRoot::exportFolder()).entryList({"Reg_*.txt"}, QDir::Files, QDir::Time);
        if (exports.isEmpty())
            return {};
        QFile file(DataRoot::exportFolder() + "/" + exports.first());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    DeviceSimulator sim;
    TempDataRoot root;
    DialogsRecorder dialogs;
    std::unique_ptr<Aplicacao> app;
};

TEST_F(WindowLink, ConnectReceiveCommandAndWatchdog) {
    clickSite();
    ASSERT_TRUE(connected()) << window().LabelIp->text().toStdString();
    EXPECT_EQ(window().LabelIp->text(), "CONECTADO a SEDE");

    receiveInputTwoOn();
    EXPECT_EQ(window().EditRetorno->text().size(), kStatusFrameSize);
    ASSERT_TRUE(window().ListBoxComandoSaidas->isEnabled());

    // An output click switches the relay and locks the panel: a second click does nothing until
    // the device's next frame.
    clickItem(ItemKind::Saida, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim.output(1); }, 1000));
    EXPECT_FALSE(window().ListBoxComandoSaidas->isEnabled());
    clickItem(ItemKind::Saida, 1);
    QTest::qWait(20);
    EXPECT_TRUE(sim.output(1));
    EXPECT_EQ(bt2t(), 1);
    receiveFrame();
    EXPECT_TRUE(window().ListBoxComandoSaidas->isEnabled());
    clickItem(ItemKind::Saida, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sim.output(1); }, 1000));
    EXPECT_EQ(bt2t(), 2);
    receiveFrame();

    // An input takes no command.
    clickItem(ItemKind::Entrada, 3);
    EXPECT_EQ(dialogs.texts(),
              QStringList{"Este ícone sinaliza o status de uma entrada, não aceita comando"});

    // Seven watchdog ticks without a frame drop the link.
    for (int tick = 0; tick < 7; ++tick)
        window().link().manager.TimeOutTimer();
    EXPECT_FALSE(connected());
    EXPECT_EQ(window().LabelIp->text(), "DESCONECTADO (TIMEOUT)");
    EXPECT_TRUE(window().ListBoxComandoSaidas->isEnabled());
    EXPECT_EQ(journal(),
              (QStringList{"Programa/Iniciado", "Conexão/Conectado", "Entrada/E2-ON",
                           "Saída S1/Ligada", "Saída S1/Desligada", "Conexão/Desconectado"}));
    EXPECT_EQ(app->journal().cell(2, 5), "127.0.0.1");
}

TEST_F(WindowLink, HeaderClickAndExitDropTheLink) {
    clickSite();
    ASSERT_TRUE(connected());
    // The simulator serves one client at a time: it must have taken this connection, and seen
    // it go, before the next connect, or it turns the newcomer away.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim.hasClient(); }, 1000));
    QTest::mouseClick(window().LabelIp, Qt::LeftButton);
    EXPECT_FALSE(connected());
    EXPECT_EQ(window().LabelIp->text(), "DESCONECTADO de SEDE");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sim.hasClient(); }, 1000));

    clickSite();
    ASSERT_TRUE(connected());
    dialogs.answers = {dialogs::Answer::Yes};
    window().Image1Click();
    EXPECT_FALSE(connected());
    EXPECT_FALSE(window().link().receiver.receiveTimer().isActive());
    EXPECT_TRUE(app->journal().SemaforoVerde());
    EXPECT_EQ(journal().mid(1), (QStringList{"Conexão/Conectado", "Conexão/Desconectado",
                                             "Conexão/Conectado", "Conexão/Desconectado"}));
}

// The list's handler routes a click by the tab it came on. On CONTROLAR the editor is left
// alone. On CONFIGURAR nothing connects: a link still up is only dropped, a site is loaded for
// the editor, and the header keeps the link.
TEST_F(WindowLink, ClicksOnConfigurarNeverConnect) {
    clickSite();
    ASSERT_TRUE(connected());
    EXPECT_TRUE(window().Editor->Edit1->text().isEmpty());

    // Moved without its password prompt, which would come after this test's clicks.
    window().TabControl1->setCurrentIndex(kConfigurarTab);
    window().ListBoxHeader1Click();
    EXPECT_TRUE(connected());
    window().ListBox1->setCurrentRow(0);
    window().ListBox1MouseUp();
    EXPECT_FALSE(connected());
    window().ListBox1->setCurrentRow(0);
    window().ListBox1MouseUp();
    EXPECT_FALSE(connected());
    EXPECT_EQ(window().Editor->Edit1->text(), "SEDE");
    window().TabControl1->setCurrentIndex(kControlarTab);
}

// The device closes its side while an output command waits for its answer: the link ends, and
// the panel answers clicks at once, shown as no longer live.
TEST_F(WindowLink, DeviceClosingDuringACommandLeavesThePanelUsable) {
    IoPanel& panel = *window().ListBoxComandoSaidas;
    EXPECT_FALSE(panel.item(ItemKind::Saida, 1)->isLive()) << "nothing is live before a link";
    clickSite();
    ASSERT_TRUE(connected());
    EXPECT_TRUE(panel.item(ItemKind::Saida, 1)->isLive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim.hasClient(); }, 1000));
    sim.setFault(DeviceSimulator::Fault::Silence, true);
    sim.setFault(DeviceSimulator::Fault::Close, true);

    clickItem(ItemKind::Saida, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !connected(); }, 1000));
    EXPECT_EQ(journal().mid(1),
              (QStringList{"Conexão/Conectado", "Saída S1/Ligada", "Conexão/Desconectado"}));
    EXPECT_TRUE(panel.isEnabled());
    for (int canal : {1, 16}) {
        EXPECT_FALSE(panel.item(ItemKind::Saida, canal)->isLive());
        EXPECT_FALSE(panel.item(ItemKind::Entrada, canal)->isLive());
    }
    dialogs.shown.clear();
    clickItem(ItemKind::Saida, 2);
    EXPECT_EQ(dialogs.texts(), QStringList{"O módulo está desconectado!"});
}

// "Conectando ..." reaches the screen at once, before the connect.
TEST_F(WindowLink, ConnectingIsDrawnBeforeTheConnect) {
    struct PaintLog : QObject {
        QLabel* label = nullptr;
        QStringList painted;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (watched == label && event->type() == QEvent::Paint)
                painted << label->text();
            return false;
        }
    } log;
    log.label = window().LabelIp;
    log.label->installEventFilter(&log);
    // The simulator answers at once: the text is replaced before a repaint would come.
    clickSite();
    log.label->removeEventFilter(&log);
    EXPECT_TRUE(connected());
    EXPECT_TRUE(log.painted.contains("Conectando ...")) << log.painted.join('|').toStdString();
}

// Once the exit is confirmed, whatever closes the window ends the program through one path: the
// journal writer's last write first, then the settings row and the export. A close from the
// window frame or the session used to store and export at once, and the writer stopped without
// the final "Desconectado" row, which the export and the counter then had and the table had not.
TEST_F(WindowLink, EveryCloseOfAConfirmedExitKeepsTableCounterAndExportInStep) {
    const std::pair<const char*, std::function<void(TKOR_Mobile&)>> routes[] = {
        {"shutdown tick", [](TKOR_Mobile& w) { w.Timer2Timer(); }},
        {"window frame or Alt+F4", [](TKOR_Mobile& w) { w.close(); }},
        {"end of the session", [](TKOR_Mobile& w) { w.sessionEnding(); }},
    };
    for (const auto& [name, closeWindow] : routes) {
        SCOPED_TRACE(name);
        startPanel();
        runSlowWriter();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !sim.hasClient(); }, 1000));
        clickSite();
        ASSERT_TRUE(connected());
        dialogs.answers = {dialogs::Answer::Yes};
        window().Image1Click();
        closeWindow(window());
        EXPECT_FALSE(window().isVisible());
        EXPECT_FALSE(window().Timer2.isActive());

        const std::vector<JournalRow> shown = app->journal().usedRows();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back()[1] + "/" + shown.back()[2], "Conexão/Desconectado");
        EXPECT_EQ(storedJournal(), shown);
        EXPECT_EQ(storedUltimoEvento(), app->journal().Num_evento());
        const QString exported = QString::fromLatin1(newestExport());
        EXPECT_EQ(exported.count("Desconectado"),
                  int(std::count_if(shown.begin(), shown.end(), [](const JournalRow& row) {
                      return row[2] == "Desconectado";
                  })));
        EXPECT_EQ(dialogs.texts(), QStringList{"Deseja fechar este aplicativo?"});
        dialogs.shown.clear();
    }
}

// From the confirmed "Sim" on, the window takes no click and no key: a site clicked during
// "Encerrando..." used to connect again, and an output could still be switched.
TEST_F(WindowLink, AConfirmedExitTakesNoMoreInput) {
    clickSite();
    ASSERT_TRUE(connected());
    window().TabControl1->setFocus();
    dialogs.answers = {dialogs::Answer::Yes};
    window().Image1Click();
    ASSERT_FALSE(connected());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sim.hasClient(); }, 1000));
    const QStringList journalled = journal();
    dialogs.shown.clear();

    clickSite();
    clickItem(ItemKind::Saida, 1);
    QTest::mouseClick(window().LabelIp, Qt::LeftButton);
    QTest::mouseClick(window().Image1, Qt::LeftButton);
    QTest::mouseClick(window().Image2, Qt::LeftButton);
    QTabBar* tabs = window().TabControl1->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(kConfigurarTab).center());
    QTest::keyClick(window().TabControl1, Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClick(window().ListBox1, Qt::Key_Down);
    QTest::keyClick(&window(), Qt::Key_F1);
    QCoreApplication::processEvents();

    EXPECT_FALSE(connected());
    EXPECT_FALSE(sim.output(1));
    EXPECT_EQ(journal(), journalled);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.texts().join('|').toStdString();
    EXPECT_EQ(window().TabControl1->currentIndex(), kControlarTab);
    EXPECT_FALSE(app->registros().isVisible());
    EXPECT_FALSE(app->digitarSenha().isVisible());
    EXPECT_FALSE(window().EditRetorno->isVisible());
    EXPECT_TRUE(app->fechando().isVisible());  // the notice stays until the close

    app->writer()->runTurn();
    window().Timer2Timer();
    EXPECT_FALSE(window().isVisible());
}

// A double click on a site is one click: the second release used to connect and at once
// disconnect a reachable site, and on an unreachable one it overwrote the failure message.
TEST_F(WindowLink, ADoubleClickOnASiteIsOneClick) {
    const auto doubleClickSite = [this] {
        QListWidget* list = window().ListBox1;
        const QPoint at =
            list->viewport()->mapTo(&window(), list->visualItemRect(list->item(0)).center());
        QTest::mouseDClick(window().windowHandle(), Qt::LeftButton, {}, at);
        QCoreApplication::sendPostedEvents();
    };
    doubleClickSite();
    EXPECT_TRUE(connected());
    EXPECT_EQ(journal().mid(1), QStringList{"Conexão/Conectado"});
    QTest::mouseClick(window().LabelIp, Qt::LeftButton);
    ASSERT_FALSE(connected());

    // A site whose device refuses: a loopback port that was just free. Listed first.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    {
        auto opened = Database::open(DataRoot::databaseFile());
        SiteStore(*opened.db)
            .appendSite({"LONGE", "127.0.0.1", QString::number(port), "KOR:00002"});
    }
    startPanel();
    doubleClickSite();
    EXPECT_FALSE(connected());
    EXPECT_EQ(window().LabelIp->text(), "Falha de conexão com este local");
}

// --- Read-only panel -------------------------------------------------------------------------

// A panel started with --read-only watches a site as any panel does, but an output click sends
// nothing, CONFIGURAR opens neither the password prompt nor the editor, and the journal's
// "Apagar" clears nothing; the header band says why.
TEST_F(WindowLink, ReadOnlyPanelWatchesAndChangesNothing) {
    QWidget* mark = window().Rectangle1->findChild<QWidget*>("readOnlyMark");
    ASSERT_TRUE(mark);
    EXPECT_FALSE(mark->isVisible());
    window().setReadOnly(true);
    EXPECT_TRUE(mark->isVisible());
    // Whole in the band at the narrowest width, beside the no-sound mark, each word on its line.
    window().ComboBox2->setCurrentIndex(0);
    window().ComboBox2Change();
    window().SoundOffMark->show();
    expectReadableLayout(*window().Rectangle1);
    expectWordsFit(mark, mark->property("text").toString());
    window().SoundOffMark->hide();

    clickSite();
    ASSERT_TRUE(connected());
    receiveInputTwoOn();

    // No frame goes out: the simulator would switch the relay and answer with a status frame.
    QStringList received;
    QObject::connect(&sim, &DeviceSimulator::traced, [&](const QString& line) {
        if (line.startsWith("<-"))
            received << line;
    });
    dialogs.shown.clear();
    clickItem(ItemKind::Saida, 1);
    QTest::qWait(50);
    EXPECT_FALSE(sim.output(1));
    EXPECT_TRUE(received.filter(QRegularExpression("QUIVKOR0301[234]")).isEmpty())
        << received.join('|').toStdString();
    EXPECT_TRUE(window().ListBoxComandoSaidas->isEnabled());
    EXPECT_EQ(dialogs.texts(),
              QStringList{"Painel somente leitura: as saídas não podem ser acionadas."});
    EXPECT_EQ(bt2t(), 0);

    // CONFIGURAR: sent back at once, no prompt, the link left up.
    dialogs.shown.clear();
    QTabBar* bar = window().TabControl1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(kConfigurarTab).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(window().TabControl1->currentIndex(), kControlarTab);
    EXPECT_FALSE(app->digitarSenha().isVisible());
    EXPECT_FALSE(window().config().configuring());
    EXPECT_TRUE(connected());
    EXPECT_EQ(dialogs.texts(),
              QStringList{"Painel somente leitura: a configuração não pode ser aberta."});

    // "Apagar": no prompt, nothing cleared.
    dialogs.shown.clear();
    const int rows = int(app->journal().usedRows().size());
    window().Image2Click();
    QTest::mouseClick(app->registros().Button1, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(app->senhaApaga().isVisible());
    EXPECT_EQ(int(app->journal().usedRows().size()), rows);
    EXPECT_EQ(dialogs.texts(),
              QStringList{"Painel somente leitura: o registro de eventos não pode ser apagado."});
    app->registros().close();

    EXPECT_EQ(journal(), (QStringList{"Programa/Iniciado", "Conexão/Conectado", "Entrada/E2-ON"}));
}

// --- Reconnection ----------------------------------------------------------------------------

// Reconnection switched on in the data root before the panel starts.
class WindowReconnect : public WindowLink {
  protected:
    void SetUp() override {
        {
            auto opened = Database::open(DataRoot::databaseFile());
            panel_options::setReconnect(*opened.db, true);
        }
        WindowLink::SetUp();
    }
    void deviceCloses() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return sim.hasClient(); }, 1000));
        sim.setFault(DeviceSimulator::Fault::Close, true);
        window().link().receiver.SemaforoTimer1 = false;
        window().link().receiver.TimerPedeSaidasTimer();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !connected(); }, 1000));
        sim.setFault(DeviceSimulator::Fault::Close, false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !sim.hasClient(); }, 1000));
    }
};

TEST_F(WindowReconnect, TheSiteIsTriedAgainAndTheExitEndsTheRetrying) {
    ConnectionManager& manager = window().link().manager;
    clickSite();
    ASSERT_TRUE(connected());
    deviceCloses();
    EXPECT_TRUE(manager.reconnecting());
    EXPECT_EQ(window().LabelIp->text(), "RECONECTANDO a SEDE em 2 s");
    manager.retryTick();
    manager.retryTick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return connected(); }, 2000));
    EXPECT_EQ(window().LabelIp->text(), "CONECTADO a SEDE");
    // The device is heard again: the outage is over.
    window().link().receiver.TimerPedeSaidasTimer();
    receiveFrame();

    // Lost again, then the exit is confirmed while a try is awaited: no try runs after it.
    deviceCloses();
    ASSERT_TRUE(manager.reconnecting());
    dialogs.answers = {dialogs::Answer::Yes};
    window().Image1Click();
    EXPECT_FALSE(manager.reconnecting());
    EXPECT_FALSE(manager.retryTimer().isActive());
    for (int tick = 0; tick < ConnectionManager::kMaxRetrySeconds; ++tick)
        manager.retryTick();
    QTest::qWait(50);
    EXPECT_FALSE(connected() || window().link().client.connecting());
    EXPECT_EQ(journal().mid(1),
              (QStringList{"Conexão/Conectado", "Conexão/Desconectado", "Conexão/Reconectando",
                           "Conexão/Conectado", "Conexão/Desconectado", "Conexão/Reconectando"}));
}

}  // namespace
