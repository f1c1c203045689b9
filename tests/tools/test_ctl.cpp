#include <gtest/gtest.h>

#include <SQLiteCpp/Statement.h>

#include <qtestsupport_core.h>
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
#include "tests/support/TempDataRoot.h"
#include "tools/ctl/Ctl.h"

namespace {

using Fault = DeviceSimulator::Fault;

// The simulator on a thread of its own, as a device is another machine: quiv16e-ctl blocks in
// its waits, and the simulator answers meanwhile. Everything it owns is made and destroyed on
// that thread.
class SimulatorThread : public QThread {
  public:
    SimulatorThread() {
        start();
        while (port_.load() == 0)
            QThread::msleep(1);
    }
    ~SimulatorThread() override {
        quit();
        wait();
    }

    quint16 port() const { return port_.load(); }

    // Runs `f` on the simulator's thread and returns when it is done.
    void on(const std::function<void(DeviceSimulator&)>& f) {
        QMetaObject::invokeMethod(
            sim_, [&] { f(*sim_); }, Qt::BlockingQueuedConnection);
    }

    // Runs `step(n)` on the simulator's thread at every status poll it receives, n counting
    // from 1, before the poll is answered.
    void onPoll(const std::function<void(DeviceSimulator&, int)>& step) {
        on([&](DeviceSimulator& sim) {
            auto polls = std::make_shared<int>(0);
            QObject::connect(&sim, &DeviceSimulator::traced, &sim,
                             [&sim, polls, step](const QString& line) {
                                 if (line.startsWith(QStringLiteral("<- <QUIVKOR900")))
                                     step(sim, ++*polls);
                             });
        });
    }

  protected:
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
    std::atomic<quint16> port_{0};
};

struct Outcome {
    int code = -1;
    QString out;
    QString err;
};

// Limits that keep the tests short; the device answers on loopback within milliseconds.
CtlTiming fastTiming() {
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
    Outcome ctl(const QStringList& args) {
        Outcome r;
        QTextStream out(&r.out);
        QTextStream err(&r.err);
        r.code = runCtl(args, out, err, fastTiming());
        out.flush();
        err.flush();
        return r;
    }

    // The device given directly.
    QStringList direct(const QStringList& command, const QString& serial = "00001") const {
        return QStringList{"--host",   "127.0.0.1", "--port", QString::number(sim.port()),
                           "--serial", serial} +
               command;
    }

    // The site "DEMONSTRAÇÃO" in a fresh data root, pointing at the simulator: E1 PORTÃO, E2
    // SENSOR normally closed, S3 BOMBA a pulse output of 500 ms.
    void registerSite() {
        Database::Opened opened = Database::open(root.file("Bd"));
        SiteStore store(*opened.db);
        store.appendSite({"DEMONSTRAÇÃO", "127.0.0.1", QString::number(sim.port()), "KOR:00001"});
        store.selectSite("DEMONSTRAÇÃO");
        saveChannel(store, {1, "portão", false, false, {}});
        saveChannel(store, {2, "sensor", true, false, {}});
        saveChannel(store, {16 + 3, "bomba", true, false, "500"});
    }

    QStringList site(const QStringList& command) const {
        return QStringList{"--site", "DEMONSTRAÇÃO"} + command;
    }

    TempDataRoot root;
    SimulatorThread sim;
};

QJsonObject json(const QString& line) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
    return doc.object();
}

}  // namespace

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
    EXPECT_EQ(o["site"].toString(), "DEMONSTRAÇÃO");
    const QJsonArray inputs = o["inputs"].toArray();
    const QJsonArray outputs = o["outputs"].toArray();
    ASSERT_EQ(inputs.size(), 16);
    ASSERT_EQ(outputs.size(), 16);
    EXPECT_EQ(inputs[0].toObject()["name"].toString(), "PORTÃO");
    EXPECT_TRUE(inputs[1].toObject()["on"].toBool() && inputs[1].toObject()["nf"].toBool());
    for (int n = 1; n <= 16; ++n) {
        EXPECT_EQ(inputs[n - 1].toObject()["on"].toBool(), n == 1 || n == 2 || n == 16) << n;
        EXPECT_EQ(outputs[n - 1].toObject()["on"].toBool(), n == 5) << n;
    }
    EXPECT_EQ(outputs[2].toObject()["pulse_ms"].toInt(), 500);
}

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
            interval = s.pulseTimer(c.output).isActive() ? s.pulseTimer(c.output).interval() : 0;
            s.finishPulse(c.output);
        });
        EXPECT_EQ(interval, c.ms);
    }
    EXPECT_EQ(counters(), before) << "neither the command count nor the journal";
}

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
    EXPECT_FALSE(first["time"].toString().isEmpty());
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
    const Outcome arrived = ctl(direct({"wait", "E6", "on", "--timeout", "5"}));
    EXPECT_EQ(arrived.code, kExitDone) << arrived.err.toStdString();
    EXPECT_EQ(arrived.out, "Entrada E6 ON\n");

    const Outcome late = ctl(direct({"wait", "E6", "off", "--timeout", "0.1"}));
    EXPECT_EQ(late.code, kExitUnconfirmed);
    EXPECT_EQ(late.err, "Tempo esgotado: a Entrada E6 não ficou OFF em 0.1 s.\n");
}

TEST_F(Ctl, ExitCodes) {
    registerSite();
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
        {"unknown option", direct({"status", "--verbose"}), kExitUsage,
         "Opção desconhecida: --verbose."},
        {"option without its value", direct({"pulse", "S1", "--ms"}), kExitUsage,
         "Falta o valor da opção --ms."},
        {"a value given to a flag", direct({"status", "--json=sim"}), kExitUsage,
         "A opção --json não leva valor."},
        {"an option of another command", direct({"status", "--count", "2"}), kExitUsage,
         "A opção --count não se aplica"},
        {"site and host together", site({"--host", "x", "status"}), kExitUsage,
         "Use --site ou --host"},
        {"unknown site", {"--site", "NENHUM", "status"}, kExitUsage, "Local \"NENHUM\" não"},
        {"no device", {"status"}, kExitUsage, "Indique o módulo"},
        {"bad port",
         {"--host", "h", "--port", "70000", "--serial", "1", "status"},
         kExitUsage,
         "A porta deve ser"},
        {"bad serial",
         {"--host", "h", "--serial", "123456", "status"},
         kExitUsage,
         "O número de série (ID) deve ter 5 dígitos."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.device)
            sim.on(c.device);
        const Outcome r = ctl(c.args);
        EXPECT_EQ(r.code, c.code) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        sim.on([](DeviceSimulator& s) { s.setFault(Fault::WrongModel, false); });
    }
}

TEST_F(Ctl, ABusyDeviceIsReportedAsBusy) {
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
    EXPECT_TRUE(r.err.contains("recusou a conexão: já está atendendo outro cliente"))
        << r.err.toStdString();
    const QJsonObject o = json(r.out);
    EXPECT_FALSE(o["ok"].toBool());
    EXPECT_EQ(o["exit"].toInt(), kExitFailed);
}
