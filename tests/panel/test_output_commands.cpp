#include <SQLiteCpp/Database.h>

#include <QThread>

#include "link/CurrentSite.h"
#include "panel/OutputCommands.h"
#include "registry/DataRoot.h"
#include "registry/Database.h"
#include "registry/SiteStore.h"
#include "tests/link/LinkFixture.h"
#include "tests/support/TempDataRoot.h"
#include "ui/Dialogs.h"

namespace {

using Fault = DeviceSimulator::Fault;

// The boxes the commands show, in order; installed for its lifetime.
class FakeMessages : public dialogs::Presenter {
  public:
    FakeMessages() { dialogs::install(this); }
    ~FakeMessages() override { dialogs::install(nullptr); }
    void information(const QString& text) override { shown << text; }
    void plain(const QString& text) override { shown << text; }
    dialogs::Answer question(const QString& text) override {
        shown << text;
        return dialogs::Answer::No;
    }
    QStringList shown;
};

// The link with the simulator (LinkFixture), the output commands over it, and a fresh data root
// whose settings row counts the commands. `received` is every request the device took in.
class Commands : public LinkFixture {
  protected:
    void SetUp() override {
        LinkFixture::SetUp();
        opened = Database::open(DataRoot::databaseFile());
        store.open(*opened.db);
        QObject::connect(&sim, &DeviceSimulator::traced, [this](const QString& line) {
            if (line.startsWith(QStringLiteral("<- <")))
                received << line.mid(3);
        });
    }

    int bt2t() { return store.readSettings().integer(QStringLiteral("BT2t")); }
    // Lets the simulator take in what was written until it has `count` requests in all.
    bool awaitRequests(int count) {
        return QTest::qWaitFor([&] { return received.size() >= count; }, 1000);
    }

    TempDataRoot root;
    Database::Opened opened;
    SiteStore store;
    FakeMessages messages;
    OutputCommands commands{link, journal, view, store};
    QStringList received;
};

// The frames the device receives, and their journal words, for each kind of command. The pulse
// times guard the 25 ms units (124 must not round up) and the two-digit output number.
TEST_F(Commands, FrameTheDeviceReceives) {
    struct Case {
        const char* what;
        int saida;
        bool pulso;
        int tempoMs;
        QStringList frames;  // one per click, in order
        QStringList estados;
    };
    const Case cases[] = {
        {"on, then off",
         3,
         false,
         0,
         {"<QUIVKOR03012030000000001>", "<QUIVKOR03013030000000001>"},
         {"Ligada", "Desligada"}},
        {"pulse 100 ms", 5, true, 100, {"<QUIVKOR03014050040000001>"}, {"Pulsada"}},
        {"pulse 124 ms", 5, true, 124, {"<QUIVKOR03014050040000001>"}, {"Pulsada"}},
        {"pulse 125 ms", 5, true, 125, {"<QUIVKOR03014050050000001>"}, {"Pulsada"}},
        {"pulse 4000 ms", 5, true, 4000, {"<QUIVKOR03014051600000001>"}, {"Pulsada"}},
        {"output 9", 9, false, 0, {"<QUIVKOR03012090000000001>"}, {"Ligada"}},
        {"output 10", 10, false, 0, {"<QUIVKOR03012100000000001>"}, {"Ligada"}},
    };
    connectSite();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        site.Bp[c.saida] = c.pulso;
        site.Bp_tmp[c.saida] = c.tempoMs;
        site.Rele[c.saida] = false;
        received.clear();
        const int before = bt2t();
        const auto rowsBefore = journal.usedRows().size();
        for (int click = 0; click < c.frames.size(); ++click) {
            view.panelEnabled = true;
            commands.SaidaClick(c.saida);
            EXPECT_FALSE(view.panelEnabled) << "the panel stays open for a second command";
            EXPECT_EQ(view.outputs[c.saida], 1) << "every command lights its item";
            EXPECT_EQ(view.editRetornoText, "");
        }
        ASSERT_TRUE(awaitRequests(int(c.frames.size())));
        EXPECT_EQ(received, c.frames);
        EXPECT_EQ(bt2t(), before + c.frames.size());
        const auto rows = journal.usedRows();
        ASSERT_EQ(rows.size(), rowsBefore + c.frames.size());
        for (qsizetype i = 0; i < c.frames.size(); ++i) {
            const JournalRow& row = rows[rowsBefore + i];
            EXPECT_EQ(row[1], QStringLiteral("Saída S%1").arg(c.saida));
            EXPECT_EQ(row[2], c.estados[i]);
            EXPECT_EQ(row[5], "127.0.0.1");
            EXPECT_EQ(row[6], "00001");
        }
        EXPECT_EQ(site.Rele[c.saida], !c.pulso && c.frames.size() % 2 == 1);
        EXPECT_EQ(pending.Saida, c.saida);
    }
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join('\n').toStdString();
}

TEST_F(Commands, PulseFieldsAndRelayOfTheSimulator) {
    connectSite();
    site.Bp[2] = true;
    site.Bp_tmp[2] = 500;
    commands.SaidaClick(2);
    EXPECT_EQ(pending.Funcao, "14");
    EXPECT_FALSE(site.Rele[2]) << "a pulse leaves Rele alone";
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim.output(2); }, 1000));
    // The relay switched by an on command is the simulator's.
    commands.SaidaClick(7);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim.output(7); }, 1000));
}

// An output status frame that reports the output on makes the next click switch it off.
TEST_F(Commands, ToggleFollowsTheOutputStatusFrame) {
    connectSite();
    commands.SaidaClick(4);  // the device's relay 4 goes on
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim.output(4); }, 1000));
    site.Rele[4] = false;  // as if the panel had not known
    requestAndReceive();   // the output-state request's answer: relay 4 on
    ASSERT_EQ(view.outputs[4], 1);
    ASSERT_TRUE(site.Rele[4]);
    ASSERT_TRUE(view.panelEnabled) << "a status frame unlocks the panel";
    received.clear();
    commands.SaidaClick(4);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return received.contains("<QUIVKOR03013040000000001>"); }, 1000))
        << received.join(' ').toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sim.output(4); }, 1000));
}

TEST_F(Commands, RefusedWhileDisconnectedChangesNothing) {
    site.Rele[6] = true;
    view.panelEnabled = true;
    view.editRetornoText = QStringLiteral("last frame");
    const int before = bt2t();
    commands.SaidaClick(6);
    EXPECT_EQ(messages.shown, QStringList{"O módulo está desconectado!"});
    EXPECT_TRUE(site.Rele[6]);
    EXPECT_EQ(view.outputs[6], 0) << "no LED change";
    EXPECT_EQ(view.editRetornoText, "last frame");
    EXPECT_TRUE(view.panelEnabled);
    EXPECT_EQ(bt2t(), before);
    EXPECT_TRUE(journal.usedRows().empty());
}

// The counter's file is read-only: the command is still sent and journalled, and the operator
// is told that it was not counted.
TEST_F(Commands, CounterFailureKeepsTheJournalRowAndTellsTheOperator) {
    SQLite::Database readOnly(DataRoot::databaseFile().toStdString(), SQLite::OPEN_READONLY);
    SiteStore readOnlyStore(readOnly);
    OutputCommands onReadOnly{link, journal, view, readOnlyStore};
    connectSite();
    onReadOnly.SaidaClick(1);
    ASSERT_TRUE(awaitRequests(1));
    EXPECT_EQ(estados(QStringLiteral("Saída S1")), QStringList{"Ligada"});
    EXPECT_EQ(bt2t(), 0);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].startsWith(
        "O comando da Saída S1 foi registrado no registro de eventos, mas não pôde ser contado "
        "no banco de dados: "))
        << messages.shown[0].toStdString();
    EXPECT_FALSE(view.panelEnabled);
}

TEST_F(Commands, InputClickAcknowledgesOrExplains) {
    site.Esom[3] = true;
    commands.EntradaClick(3);  // an alerting input: silenced, no message
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_FALSE(site.Esom[3]);
    commands.EntradaClick(3);  // now a plain input
    commands.EntradaClick(8);
    EXPECT_EQ(messages.shown, QStringList(2, OutputCommands::kInputNoCommandText));
    EXPECT_EQ(OutputCommands::kInputNoCommandText,
              "Este ícone sinaliza o status de uma entrada, não aceita comando");
    EXPECT_FALSE(site.Esom[8]);
    EXPECT_TRUE(journal.usedRows().empty());
    EXPECT_EQ(bt2t(), 0);
}

// A simulator on its own thread, so that it can close the connection while this thread's event
// loop stands still and the client has not yet seen the close: the next write then meets it.
class ThreadedSimulator {
  public:
    ThreadedSimulator() {
        home_.moveToThread(&thread_);
        thread_.start();
        run([this] {
            sim = new DeviceSimulator;
            listening = sim->listen(QHostAddress::LocalHost, 0);
        });
    }
    ~ThreadedSimulator() {
        run([this] { delete sim; });
        thread_.quit();
        thread_.wait();
    }
    template <class F>
    void run(F f) {
        QMetaObject::invokeMethod(&home_, f, Qt::BlockingQueuedConnection);
    }
    bool hasClient() {
        bool has = false;
        run([&] { has = sim->hasClient(); });
        return has;
    }

    DeviceSimulator* sim = nullptr;
    bool listening = false;

  private:
    QThread thread_;
    QObject home_;
};

// The device closes first and the command's write meets the close: the disconnection handling
// runs before the command's own row, "DESCONECTADO" stays on the status line, and each command
// is counted exactly once.
TEST_F(Commands, WriteFailureDisconnectsFirstThenCountsAndJournals) {
    ThreadedSimulator device;
    ASSERT_TRUE(device.listening);
    quint16 port = 0;
    device.run([&] { port = device.sim->port(); });
    view.selected = true;
    clickSite(manager, loopbackSite(port));
    ASSERT_TRUE(client.isConnected()) << view.status.toStdString();

    device.run([&] { device.sim->setFault(Fault::Close, true); });
    ASSERT_TRUE(client.write(buildOutputStateRequest(site.NumeroSerie).bytes()));
    for (int i = 0; i < 200 && device.hasClient(); ++i)
        QThread::msleep(5);  // no event loop here: the client is not told of the close
    ASSERT_FALSE(device.hasClient());
    ASSERT_TRUE(client.isConnected()) << "the client must not have seen the close yet";

    view.panelEnabled = true;
    commands.SaidaClick(12);
    EXPECT_FALSE(client.isConnected());
    EXPECT_EQ(view.status, "DESCONECTADO");
    EXPECT_FALSE(view.selected);
    EXPECT_FALSE(receiver.receiveTimer().isActive());
    EXPECT_TRUE(view.panelEnabled) << "no link is left to unlock the panel later";
    EXPECT_TRUE(site.Rele[12]) << "the toggled value is kept";
    QStringList order;
    for (const JournalRow& row : journal.usedRows())
        order << row[1] + "/" + row[2];
    EXPECT_EQ(order,
              (QStringList{"Conexão/Conectado", "Conexão/Desconectado", "Saída S12/Ligada"}));
    EXPECT_EQ(bt2t(), 1);

    // A second click is refused and not counted.
    commands.SaidaClick(12);
    EXPECT_EQ(messages.shown, QStringList{"O módulo está desconectado!"});
    EXPECT_EQ(bt2t(), 1);
    EXPECT_EQ(rows(QStringLiteral("Conexão"), QStringLiteral("Desconectado")), 1);
}

}  // namespace
