/*
 * Runs quiv16e-ctl in-process through runCtl against a DeviceSimulator that listens on loopback
 * from a thread of its own, so the tool's blocking waits get answers. Each test gets a fresh data
 * root and a fresh simulator. Commands reach the device either directly, through --host, --port
 * and --serial, or through the site that registerSite writes. Tests prepare the device with on,
 * which runs code on the simulator's thread and waits for it, or with onPoll, which runs hooks at
 * each status poll. They then check the exit code, the exact text on stdout and stderr, the JSON,
 * and the simulator's relays. fastTiming shortens every limit.
 */
#include <gtest/gtest.h>

#include <SQLiteCpp/Statement.h>

#include <qtestsupport_core.h>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <atomic>
#include <functional>

#include "registry/Database.h"
#include "registry/SiteStore.h"
#include "sim/DeviceSimulator.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SiteRows.h"
#include "tests/support/TempDataRoot.h"
#include "tests/support/Wine.h"
#include "tests/tools/JsonKeys.h"
#include "tools/ctl/Ctl.h"

namespace {

using Fault = DeviceSimulator::Fault;

// The simulator on a thread of its own, as a device is another machine: quiv16e-ctl blocks in
// its waits, and the simulator answers meanwhile. Everything it owns is made and destroyed on
// that thread.
class SimulatorThread : public QThread {
  public:
    // Spins until run has stored the listening port. Listening on port 0 lets the system choose a
    // free port, which is never 0, so a nonzero value means the simulator already accepts
    // connections. A failed listen ends the program through qFatal rather than leaving this loop
    // spinning.
    SimulatorThread() {
        start();
        while (port_.load() == 0)
            QThread::msleep(1);
    }
    // quit ends run's event loop and wait joins the thread, so the simulator is destroyed on its
    // own thread before this object goes.
    ~SimulatorThread() override {
        quit();
        wait();
    }

    // The simulator must not be called from its own thread, or the blocking call deadlocks.
    // Because the caller blocks until the lambda has run, capturing f by reference holds.
    quint16 port() const { return port_.load(); }

    // Runs `f` on the simulator's thread and returns when it is done.
    void on(const std::function<void(DeviceSimulator&)>& f) {
        QMetaObject::invokeMethod(
            sim_, [&] { f(*sim_); }, Qt::BlockingQueuedConnection);
    }

    // Runs `step(n)` on the simulator's thread at every status poll it receives, n counting
    // from 1, before the poll is answered.
    void onPoll(const std::function<void(DeviceSimulator&, int)>& step) {
        // Each call adds one more connection, and earlier hooks stay connected for the simulator's
        // life, each with its own count. The count lives in a shared_ptr and step is copied into
        // the slot, because both must outlive this call.
        on([&](DeviceSimulator& sim) {
            auto polls = std::make_shared<int>(0);
            QObject::connect(&sim, &DeviceSimulator::traced, &sim,
                             [&sim, polls, step](const QString& line) {
                                 // A traced line with this prefix is taken as one status poll
                                 // received from the tool.
                                 if (line.startsWith(QStringLiteral("<- <QUIVKOR900")))
                                     step(sim, ++*polls);
                             });
        });
    }

  protected:
    // The simulator lives on run's stack, so it is made and destroyed on this thread. sim_ is set
    // before port_ is stored, so the constructor's wait also guarantees that on sees a valid sim_.
    void run() override {
        DeviceSimulator sim;
        sim_ = &sim;
        if (!sim.listen(QHostAddress::LocalHost, 0))
            qFatal("simulator: %s", qPrintable(sim.errorString()));
        port_ = sim.port();
        exec();
        sim_ = nullptr;
    }

  private:
    DeviceSimulator* sim_ = nullptr;
    // Atomic because it is written here and read by the test's thread.
    std::atomic<quint16> port_{0};
};

// code stays at -1 unless runCtl returns a value.
struct Outcome {
    int code = -1;
    QString out;
    QString err;
};

// Limits that keep the tests short; the device answers on loopback within milliseconds.
CtlTiming fastTiming() {
    // Tests that need one limit to be different start from these values and change that single
    // field.
    CtlTiming t;
    t.connectMs = 1000;
    t.replyMs = 1000;
    t.pollMs = 2;
    t.confirmMs = 100;
    t.silenceMs = 1000;
    t.settleMs = 100;
    return t;
}

class Ctl : public ::testing::Test {
  protected:
    Outcome ctl(const QStringList& args, const CtlTiming& timing = fastTiming()) {
        Outcome r;
        QTextStream out(&r.out);
        QTextStream err(&r.err);
        r.code = runCtl(args, out, err, timing);
        // QTextStream buffers its output, and the flush puts every byte into the strings before
        // they are returned and compared.
        out.flush();
        err.flush();
        return r;
    }

    // The device given directly.
    QStringList direct(const QStringList& command, const QString& serial = "00001") const {
        // The default serial "00001" is the one the simulator answers to. The "wrong serial" case
        // fails with "00002".
        return QStringList{"--host",   "127.0.0.1", "--port", QString::number(sim.port()),
                           "--serial", serial} +
               command;
    }

    // The site "DEMONSTRAÇÃO" in a fresh data root, pointing at the simulator: E1 PORTÃO, E2
    // SENSOR normally closed, S3 BOMBA a pulse output of 500 ms.
    void registerSite() {
        // The database is the data root's "Bd" file. Channel position 16 + 3 is output S3. The
        // flag marks input 2 as normally closed and output S3 as a pulse of "500" ms. Names stored
        // in lower case are printed in upper case.
        Database::Opened opened = Database::open(root.file("Bd"));
        SiteStore store(*opened.db);
        store.appendSite({"DEMONSTRAÇÃO", "127.0.0.1", QString::number(sim.port()), "KOR:00001"});
        const qint64 demo = siteRowId(store, "DEMONSTRAÇÃO");
        saveChannel(store, demo, {1, "portão", false, false, {}});
        saveChannel(store, demo, {2, "sensor", true, false, {}});
        saveChannel(store, demo, {16 + 3, "bomba", true, false, "500"});
    }

    QStringList site(const QStringList& command) const {
        return QStringList{"--site", "DEMONSTRAÇÃO"} + command;
    }

    TempDataRoot root;
    // Declared after root, so the simulator is destroyed first, since members are destroyed in
    // reverse order.
    SimulatorThread sim;
};

// A parse error fails the test but still returns an empty object, so the checks that follow fail
// instead of crashing.
QJsonObject json(const QString& line) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
    return doc.object();
}

}  // namespace

// S5 is switched on beforehand, so the status must show a relay the simulator holds. E2 is
// normally closed and never set, yet it must read ON in both the text and the JSON.
TEST_F(Ctl, StatusShowsTheSiteAsThePanelDoes) {
    registerSite();
    sim.on([](DeviceSimulator& s) {
        s.setInput(1, true);
        s.setInput(16, true);
    });
    ASSERT_EQ(ctl(site({"on", "S5"})).code, kExitDone);

    const Outcome text = ctl(site({"status"}));
    EXPECT_EQ(text.code, kExitDone) << text.err.toStdString();
    for (const char* line : {"  E1   ON  PORTÃO\n",
                             // normally closed and open at the device: shown on
                             "  E2   ON  SENSOR (NF)\n", "  E3   OFF\n", "  E16  ON\n",
                             "  S3   OFF BOMBA (pulso 500 ms)\n", "  S5   ON\n"}) {
        EXPECT_TRUE(text.out.contains(QString::fromUtf8(line))) << line << text.out.toStdString();
    }

    const Outcome js = ctl(site({"status", "--json"}));
    EXPECT_EQ(js.code, kExitDone);
    EXPECT_EQ(js.out.count('\n'), 1) << "one object";
    const QJsonObject o = json(js.out);
    EXPECT_EQ(o["serial"].toString(), "00001");
    EXPECT_EQ(o["name"].toString(), "DEMONSTRAÇÃO");
    EXPECT_EQ(o["position"].toInt(), 1);
    EXPECT_TRUE(json_keys::isTimestamp(o["time"].toString())) << o["time"].toString().toStdString();
    const QJsonArray inputs = o["inputs"].toArray();
    const QJsonArray outputs = o["outputs"].toArray();
    ASSERT_EQ(inputs.size(), 16);
    ASSERT_EQ(outputs.size(), 16);
    EXPECT_EQ(inputs[0].toObject()["name"].toString(), "PORTÃO");
    EXPECT_TRUE(inputs[1].toObject()["on"].toBool() &&
                inputs[1].toObject()["normally_closed"].toBool());
    for (int n = 1; n <= 16; ++n) {
        EXPECT_EQ(inputs[n - 1].toObject()["on"].toBool(), n == 1 || n == 2 || n == 16) << n;
        EXPECT_EQ(outputs[n - 1].toObject()["on"].toBool(), n == 5) << n;
    }
    EXPECT_EQ(outputs[2].toObject()["pulse_ms"].toInt(), 500);
}

// A command succeeds only once the device reports the new state. With Fault::Ignore the device
// answers but never switches, so the result is kExitUnconfirmed, with nothing on stdout and the
// reason on stderr.
TEST_F(Ctl, OnAndOffSucceedOnlyWhenTheDeviceReportsTheState) {
    const Outcome on = ctl(direct({"on", "S1"}));
    EXPECT_EQ(on.code, kExitDone) << on.err.toStdString();
    EXPECT_EQ(on.out, "Saída S1 Ligada\n");
    bool relay = false;
    sim.on([&](DeviceSimulator& s) { relay = s.output(1); });
    EXPECT_TRUE(relay);

    const Outcome off = ctl(direct({"off", "S1", "--json"}));
    EXPECT_EQ(off.code, kExitDone);
    EXPECT_FALSE(json(off.out)["on"].toBool());
    sim.on([&](DeviceSimulator& s) { relay = s.output(1); });
    EXPECT_FALSE(relay);

    // A device that answers but does not switch: the command is not confirmed.
    sim.on([](DeviceSimulator& s) { s.setFault(Fault::Ignore, true); });
    const Outcome ignored = ctl(direct({"on", "S2"}));
    EXPECT_EQ(ignored.code, kExitUnconfirmed);
    EXPECT_TRUE(ignored.out.isEmpty());
    EXPECT_EQ(ignored.err, "O módulo não confirmou: a Saída S2 continua desligada.\n");
}

TEST_F(Ctl, PulseTakesTheStoredTimeOrMsAndWritesNothingToTheDatabase) {
    registerSite();
    // Reads the settings row's "BT2t" and the number of rows in BD_Eventos through a read-only
    // open. Every pulse must leave both unchanged.
    const auto counters = [&] {
        auto db = Database::openReadOnly(root.file("Bd"));
        SiteStore store(*db);
        SQLite::Statement rows(*db, "SELECT count(*) FROM BD_Eventos");
        rows.executeStep();
        return std::pair(store.readSettings().text("BT2t"), rows.getColumn(0).getInt());
    };
    const auto before = counters();

    struct Case {
        QStringList args;
        int output;
        int ms;
        const char* printed;
    } const cases[] = {
        {site({"pulse", "S3"}), 3, 500, "Saída S3 Pulsada (500 ms)\n"},
        {site({"pulse", "S3", "--ms", "1000"}), 3, 1000, "Saída S3 Pulsada (1000 ms)\n"},
        // Whole 25 ms steps, as the frame carries them.
        {direct({"pulse", "S9", "--ms", "130"}), 9, 125, "Saída S9 Pulsada (125 ms)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Outcome r = ctl(c.args);
        EXPECT_EQ(r.code, kExitDone) << r.err.toStdString();
        EXPECT_EQ(r.out, QString::fromUtf8(c.printed));
        int interval = 0;
        sim.on([&](DeviceSimulator& s) {
            // The timer's interval is read only while the pulse is active, or 0 is recorded.
            // finishPulse then ends the pulse, so the next case starts with every output idle.
            interval = s.pulseTimer(c.output).isActive() ? s.pulseTimer(c.output).interval() : 0;
            s.finishPulse(c.output);
        });
        EXPECT_EQ(interval, c.ms);
    }
    EXPECT_EQ(counters(), before) << "neither the command count nor the journal";
}

// Inputs change at polls 3 and 6. The state read first is not printed as a change, so exactly two
// lines come before --count 2 stops the watch.
TEST_F(Ctl, WatchPrintsOneLinePerChangeAndStopsAtTheCount) {
    sim.onPoll([](DeviceSimulator& s, int poll) {
        if (poll == 3)
            s.setInput(4, true);
        if (poll == 6)
            s.setInput(7, true);
    });
    const Outcome r = ctl(direct({"watch", "--count", "2", "--json"}));
    EXPECT_EQ(r.code, kExitDone) << r.err.toStdString();
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << r.out.toStdString();
    const QJsonObject first = json(lines[0]);
    EXPECT_EQ(first["channel"].toString(), "E4");
    EXPECT_TRUE(first["on"].toBool());
    EXPECT_TRUE(json_keys::isTimestamp(first["time"].toString()))
        << first["time"].toString().toStdString();
    EXPECT_EQ(json(lines[1])["channel"].toString(), "E7");

    // The link lost in the middle of a watch ends it with a failure.
    sim.onPoll([](DeviceSimulator& s, int poll) {
        if (poll == 3)
            s.setFault(Fault::Close, true);
    });
    const Outcome lost = ctl(direct({"watch"}));
    EXPECT_EQ(lost.code, kExitFailed);
    EXPECT_TRUE(lost.err.startsWith("DESCONECTADO")) << lost.err.toStdString();
}

TEST_F(Ctl, WaitReturnsWhenTheInputArrivesOrFailsAtTheTimeout) {
    sim.onPoll([](DeviceSimulator& s, int poll) {
        if (poll == 3)
            s.setInput(6, true);
    });
    const Outcome arrived = ctl(direct({"wait", "E6", "on", "--for", "5"}));
    EXPECT_EQ(arrived.code, kExitDone) << arrived.err.toStdString();
    EXPECT_EQ(arrived.out, "Entrada E6 ON\n");

    // E6 is still on from the first wait, since the simulator keeps its inputs, so "off" never
    // arrives. After --for of 0.1 s the result is kExitUnconfirmed, and the message repeats the
    // 0.1 s as given.
    const Outcome late = ctl(direct({"wait", "E6", "off", "--for", "0.1"}));
    EXPECT_EQ(late.code, kExitUnconfirmed);
    EXPECT_EQ(late.err, "Tempo esgotado: a Entrada E6 não ficou OFF em 0.1 s.\n");
}

TEST_F(Ctl, ExitCodes) {
    registerSite();
    // The port is taken and then released, so nothing listens on it and a connection to it is
    // refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString closedPort = QString::number(closed.serverPort());
    closed.close();

    struct Case {
        const char* what;
        QStringList args;
        int code;
        const char* message;  // the start of the first line on stderr
        std::function<void(DeviceSimulator&)> device = {};
    } const cases[] = {
        {"refused port",
         {"--host", "127.0.0.1", "--port", closedPort, "--serial", "1", "status"},
         kExitFailed,
         "Falha de conexão com este local (127.0.0.1:"},
        {"wrong serial", direct({"status"}, "00002"), kExitFailed, "Número de série incorreto"},
        {"wrong model", direct({"status"}), kExitFailed,
         "Este software  se comunica apenas com o modelo QUIV-16E/Exp ! ",
         [](DeviceSimulator& s) { s.setFault(Fault::WrongModel, true); }},
        {"no command", direct({}), kExitUsage, "Falta o comando"},
        {"unknown command", direct({"reset"}), kExitUsage, "Comando desconhecido"},
        {"output out of range", direct({"on", "S17"}), kExitUsage, "Saída inválida: \"S17\""},
        {"an input is not an output", direct({"off", "E1"}), kExitUsage, "Saída inválida"},
        {"wait without a state", direct({"wait", "E1"}), kExitUsage, "Use: wait"},
        {"pulse below 100 ms", direct({"pulse", "S1", "--ms", "99"}), kExitUsage,
         "Insira o tempo entre 100 e 4000 milissegundos."},
        {"pulse above 4000 ms", direct({"pulse", "S1", "--ms", "4001"}), kExitUsage,
         "Insira o tempo entre 100 e 4000 milissegundos."},
        {"pulse without a time", direct({"pulse", "S1"}), kExitUsage,
         "Insira o tempo entre 100 e 4000 milissegundos."},
        {"unknown option", direct({"status", "--xml"}), kExitUsage, "Opção desconhecida: --xml."},
        {"unknown short option", direct({"status", "-x"}), kExitUsage, "Opção desconhecida: -x."},
        {"option without its value", direct({"pulse", "S1", "--ms"}), kExitUsage,
         "Falta o valor da opção --ms."},
        {"a value given to a flag", direct({"status", "--json=sim"}), kExitUsage,
         "A opção --json não leva valor."},
        {"an option of another command", direct({"status", "--count", "2"}), kExitUsage,
         "A opção --count não se aplica"},
        {"site and host together", site({"--host", "x", "status"}), kExitUsage,
         "Use --site ou --host"},
        // As in quiv16e-db: the command line is right, the database has no such site.
        {"unknown site",
         {"--site", "NENHUM", "status"},
         kExitFailed,
         "Local não encontrado: NENHUM"},
        {"no site at that position",
         {"--site", "#2", "status"},
         kExitFailed,
         "Não há local na posição 2"},
        {"no device", {"status"}, kExitUsage, "Indique o módulo"},
        {"bad port",
         {"--host", "h", "--port", "70000", "--serial", "1", "status"},
         kExitUsage,
         "A porta deve ser"},
        {"bad serial",
         {"--host", "h", "--serial", "123456", "status"},
         kExitUsage,
         "O número de série (ID) deve ter 5 dígitos."},
        // Checked as saving a site checks it, before any connection: "h" is never looked up.
        {"negative serial",
         {"--host", "h", "--serial", "-1234", "status"},
         kExitUsage,
         "O número de série (ID) deve ter 5 dígitos."},
        {"serial with a blank",
         {"--host", "h", "--serial", "12 45", "status"},
         kExitUsage,
         "O número de série (ID) deve ter 5 caracteres sem espaços"},
        {"serial not a number",
         {"--host", "h", "--serial", "12x", "status"},
         kExitUsage,
         "'12x' não é um número inteiro válido."},
        {"IPv6 host",
         {"--host", "::1", "--serial", "1", "status"},
         kExitUsage,
         "O endereço (IP / Dom) deve ser um nome de host ou um endereço IPv4"},
        {"timeout in seconds the old way", direct({"wait", "E1", "on", "--timeout", "30"}),
         kExitUsage,
         "--timeout espera um número inteiro de milissegundos, de 100 a 60000: \"30\". O prazo "
         "de wait é dado em segundos com --for."},
        {"interval not a number", direct({"watch", "--interval", "x"}), kExitUsage,
         "--interval espera um número inteiro"},
        {"interval of another command", direct({"status", "--interval", "100"}), kExitUsage,
         "A opção --interval não se aplica"},
        {"force of another command", direct({"off", "S1", "--force"}), kExitUsage,
         "A opção --force não se aplica"},
        {"an output twice", direct({"on", "S1", "s01"}), kExitUsage,
         "A saída S1 foi dada mais de uma vez."},
        {"status of no channel", direct({"status", "X1"}), kExitUsage, "Canal inválido: \"X1\""},
    };
    // Usage errors give kExitUsage and fail before any connection. A valid command line that
    // cannot be carried out gives kExitFailed. No case may write to stdout.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.device)
            sim.on(c.device);
        const Outcome r = ctl(c.args);
        EXPECT_EQ(r.code, c.code) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        // WrongModel is cleared after every case, so the one case that sets it affects no later
        // case.
        sim.on([](DeviceSimulator& s) { s.setFault(Fault::WrongModel, false); });
    }
}

TEST_F(Ctl, ABusyDeviceIsReportedAsBusy) {
    // The simulator turns the second connection away with the request unread.
    QUIV_SKIP_UNDER_WINE(kResetNotReported);
    // The panel holds the device; the simulator takes a second connection and closes it.
    QTcpSocket panel;
    panel.connectToHost(QHostAddress::LocalHost, sim.port());
    ASSERT_TRUE(panel.waitForConnected(1000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            bool has = false;
            sim.on([&](DeviceSimulator& s) { has = s.hasClient(); });
            return has;
        },
        1000));

    const Outcome r = ctl(direct({"status", "--json"}));
    EXPECT_EQ(r.code, kExitFailed);
    // What is known is that it closed without answering; busy is the likely reason.
    EXPECT_TRUE(
        r.err.contains("aceitou a conexão e a encerrou sem responder. Ele atende um "
                       "cliente por vez"))
        << r.err.toStdString();
    // Even when the command fails, --json still prints an object on stdout, with "ok" set to false
    // and the exit code repeated in it.
    const QJsonObject o = json(r.out);
    EXPECT_FALSE(o["ok"].toBool());
    EXPECT_EQ(o["exit"].toInt(), kExitFailed);
}

// A pulse output (a door lock) latched on stays open: the panel never does it, and neither does
// the tool unless told to. Nothing is sent when it refuses, not even for the other outputs.
TEST_F(Ctl, OnOfAPulseOutputIsRefusedUnlessForced) {
    registerSite();
    const auto relays = [&] {
        std::pair<bool, bool> r;
        sim.on([&](DeviceSimulator& s) { r = {s.output(1), s.output(3)}; });
        return r;
    };
    // Both the single output and a list that contains the pulse output are refused with
    // kExitUsage. Neither S1 nor S3 switches, because the check comes before anything is sent.
    for (const QStringList& args : {site({"on", "S3"}), site({"on", "S1", "S3"})}) {
        const Outcome refused = ctl(args);
        EXPECT_EQ(refused.code, kExitUsage);
        EXPECT_TRUE(refused.err.startsWith(
            "A Saída S3 de \"DEMONSTRAÇÃO\" é uma saída de pulso (500 ms): ligá-la a deixaria "
            "ligada, o que o painel nunca faz. Use pulse S3, ou --force para ligá-la assim mesmo."))
            << refused.err.toStdString();
        EXPECT_EQ(relays(), std::pair(false, false));
    }
    const Outcome forced = ctl(site({"on", "S3", "--force"}));
    EXPECT_EQ(forced.code, kExitDone) << forced.err.toStdString();
    EXPECT_EQ(relays(), std::pair(false, true));
    // off on a pulse output needs no --force.
    EXPECT_EQ(ctl(site({"off", "S3"})).code, kExitDone) << "off is what the lock needs anyway";
}

// The reference a script took from quiv16e-db reaches the same site here: "#1" is the first
// site, even where an older file holds a site named "#1"; a name two sites share is refused.
TEST_F(Ctl, SitesAreReadAsQuiv16eDbReadsThem) {
    registerSite();
    // The extra site named "#1" points at a port where nothing listens. A lookup by name would
    // therefore fail to connect, so a success shows that "#1" was read as position 1.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString nowhere = QString::number(closed.serverPort());
    closed.close();
    {
        Database::Opened opened = Database::open(root.file("Bd"));
        SiteStore(*opened.db).appendSite({"#1", "127.0.0.1", nowhere, "KOR:00009"});
    }
    const Outcome first = ctl({"--site", "#1", "on", "S1"});
    EXPECT_EQ(first.code, kExitDone) << first.err.toStdString();
    bool relay = false;
    sim.on([&](DeviceSimulator& s) { relay = s.output(1); });
    EXPECT_TRUE(relay) << "the first site's device";
    const QJsonObject status = json(ctl({"--site", "#1", "--json", "status", "S1"}).out);
    EXPECT_EQ(status["name"].toString(), "DEMONSTRAÇÃO");
    EXPECT_EQ(status["position"].toInt(), 1);

    {
        Database::Opened opened = Database::open(root.file("Bd"));
        SiteStore(*opened.db).appendSite({"DEMONSTRAÇÃO", "127.0.0.1", nowhere, "KOR:00001"});
    }
    // After a second "DEMONSTRAÇÃO" is added at position 3, the name is ambiguous. The command is
    // refused, and the S1 relay stays on from before.
    const Outcome ambiguous = ctl(site({"off", "S1"}));
    EXPECT_EQ(ambiguous.code, kExitFailed);
    EXPECT_EQ(ambiguous.err,
              QString::fromUtf8(
                  "Há 2 locais com o nome \"DEMONSTRAÇÃO\" (posições #1, #3 de quiv16e-db list); "
                  "indique o local pela posição, por exemplo #1.\n"));
    sim.on([&](DeviceSimulator& s) { relay = s.output(1); });
    EXPECT_TRUE(relay) << "nothing switched";
}

TEST_F(Ctl, JsonKeysAreThoseOfTheSharedTable) {
    using namespace json_keys;
    registerSite();
    const QJsonObject o = json(ctl(site({"status", "--json"})).out);
    // Status objects must carry every key of kSite plus the keys listed here. Each channel object
    // must hold exactly the shared input or output keys plus "on", compared after sorting.
    for (const QString& key : kSite + QStringList{"ok", "command", "time", "inputs", "outputs"})
        EXPECT_TRUE(o.contains(key)) << key.toStdString();
    EXPECT_EQ(keysOf(o["inputs"].toArray()[0].toObject()), sorted(kInput + QStringList{"on"}));
    EXPECT_EQ(keysOf(o["outputs"].toArray()[0].toObject()), sorted(kOutput + QStringList{"on"}));
    const QJsonObject on = json(ctl(site({"on", "S1", "--json"})).out);
    for (const QString& key : kOutput + QStringList{"on", "ok", "command", "time"})
        EXPECT_TRUE(on.contains(key)) << key.toStdString();
}

TEST_F(Ctl, StatusOfOneChannel) {
    registerSite();
    sim.on([](DeviceSimulator& s) { s.setInput(1, true); });
    // A single channel is printed without the two leading blanks of the full status. A lower-case
    // "s3" is accepted.
    EXPECT_EQ(ctl(site({"status", "E1"})).out, "E1   ON  PORTÃO\n");
    EXPECT_EQ(ctl(site({"status", "s3"})).out, "S3   OFF BOMBA (pulso 500 ms)\n");
    const QJsonObject o = json(ctl(site({"status", "E2", "--json"})).out);
    ASSERT_EQ(o["inputs"].toArray().size(), 1);
    EXPECT_TRUE(o["outputs"].toArray().isEmpty());
    // E2 reads ON even though its input was never set, because it is normally closed.
    EXPECT_EQ(o["inputs"].toArray()[0].toObject(), (QJsonObject{{"channel", "E2"},
                                                                {"name", "SENSOR"},
                                                                {"on", true},
                                                                {"normally_closed", true},
                                                                {"sound", false}}));
}

// Several outputs over one connection (one status poll proves the link), each confirmed.
TEST_F(Ctl, SeveralOutputsInOneCall) {
    // Atomic because the hook increments it on the simulator's thread while the test reads it
    // here. Three outputs in one call must cost exactly one status poll.
    auto polls = std::make_shared<std::atomic<int>>(0);
    sim.onPoll([polls](DeviceSimulator&, int) { ++*polls; });
    const Outcome r = ctl(direct({"on", "S1", "S2", "S16"}));
    EXPECT_EQ(r.code, kExitDone) << r.err.toStdString();
    EXPECT_EQ(r.out, "Saída S1 Ligada\nSaída S2 Ligada\nSaída S16 Ligada\n");
    EXPECT_EQ(polls->load(), 1);
    sim.on([](DeviceSimulator& s) {
        EXPECT_TRUE(s.output(1) && s.output(2) && s.output(16));
        EXPECT_FALSE(s.output(3));
    });
    const Outcome js = ctl(direct({"off", "S1", "S2", "--json"}));
    // With --json, each output gets its own line.
    EXPECT_EQ(js.out.count('\n'), 2) << "one object per output";
}

TEST_F(Ctl, VerboseShowsEveryFrameOnStderr) {
    const Outcome r = ctl(direct({"on", "S2", "--verbose"}));
    EXPECT_EQ(r.code, kExitDone);
    EXPECT_EQ(r.out, "Saída S2 Ligada\n") << "frames never reach standard output";
    // "-> " marks a frame sent by the tool and "<- " a frame received from the device. All of them
    // go to stderr only.
    for (const char* line :
         {"-> <QUIVKOR90000000000000001>\n", "-> <QUIVKOR03012020000000001>\n", "<- <E", "<- <S"})
        EXPECT_TRUE(r.err.contains(line)) << line << '\n' << r.err.toStdString();
}

// The limit counts from the device's last frame, and no wait for one answer stretches it.
TEST_F(Ctl, WatchEndsAtTheSilenceLimitAfterTheLastFrame) {
    sim.onPoll([](DeviceSimulator& s, int poll) {
        if (poll == 3)
            s.setFault(Fault::Silence, true);
    });
    // The reply wait is 3000 ms against a silence limit of 300 ms. Ending in under 1500 ms shows
    // that a pending answer does not extend the silence limit.
    CtlTiming timing = fastTiming();
    timing.replyMs = 3000;
    timing.silenceMs = 300;
    QElapsedTimer elapsed;
    elapsed.start();
    const Outcome r = ctl(direct({"watch"}), timing);
    EXPECT_EQ(r.code, kExitFailed);
    EXPECT_EQ(r.err, "DESCONECTADO (TIMEOUT): o módulo não respondeu em 300 ms.\n");
    EXPECT_LT(elapsed.elapsed(), 1500) << "an answer's wait of 3 s added to the limit";
}

// A device that sends faster than it is asked: what is shown is its newest state, not a frame
// that waited in the buffer.
TEST_F(Ctl, WaitSeesTheNewestStateOfAFloodingDevice) {
    sim.on([](DeviceSimulator& s) { s.setFault(Fault::Flood, true); });
    sim.onPoll([](DeviceSimulator& s, int poll) {
        if (poll == 5)
            s.setInput(5, true);
    });
    CtlTiming timing = fastTiming();
    // Polls every 50 ms while the device floods. E5 turns on at poll 5, and the wait must see it
    // well within its 3 s.
    timing.pollMs = 50;
    const Outcome r = ctl(direct({"wait", "E5", "on", "--for", "3"}), timing);
    EXPECT_EQ(r.code, kExitDone) << r.err.toStdString();
}

// Bytes that came but made no frame are not silence, and a closed connection is not "busy".
TEST_F(Ctl, MessagesNameTheRealCause) {
    // Junk bytes must be reported as bytes that do not form a frame, not as silence. A connection
    // the device closes must be reported as closed without an answer.
    sim.on([](DeviceSimulator& s) { s.setFault(Fault::Junk, true); });
    const Outcome junk = ctl(direct({"status"}));
    EXPECT_EQ(junk.code, kExitFailed);
    EXPECT_TRUE(junk.err.contains("que não formam um quadro válido")) << junk.err.toStdString();
    sim.on([](DeviceSimulator& s) {
        s.setFault(Fault::Junk, false);
        s.setFault(Fault::Close, true);
    });
    const Outcome closed = ctl(direct({"status"}));
    EXPECT_EQ(closed.code, kExitFailed);
    EXPECT_TRUE(closed.err.contains("aceitou a conexão e a encerrou sem responder"))
        << closed.err.toStdString();
}

TEST_F(Ctl, HelpAndVersionAsEveryProgram) {
    // Both -v and --version print the version line on stdout.
    for (const char* option : {"-v", "--version"})
        EXPECT_EQ(ctl({option}).out, "quiv16e-ctl 2.0\n");
    const Outcome help = ctl({"-h"});
    EXPECT_EQ(help.code, kExitDone);
    // The help must show every listed option, the channel range of status, and the literal "  3
    // ".
    for (const char* text : {"--timeout MS", "--interval MS", "--verbose", "--force",
                             "status [E1..E16|S1..S16]", "  3  "})
        EXPECT_TRUE(help.out.contains(text)) << text;
}
