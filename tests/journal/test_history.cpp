#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>
#include <random>
#include <stdexcept>
#include <thread>

// The kill test kills a writer process; it needs fork and signals.
#if defined(__unix__) || defined(__APPLE__)
#define QUIV_HAS_FORK 1
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "journal/JournalStore.h"
#include "journal/ReadThread.h"
#include "registry/History.h"
#include "tests/journal/JournalFixture.h"
#include "tests/support/QtPrinters.h"

namespace {

// Every history row's Evento (or the given column), oldest first.
QStringList historyColumn(SQLite::Database& db, int column = 1) {
    QStringList values;
    History::read(db, {}, {}, [&](const History::Row& row) { values << row.fields[column]; });
    return values;
}

QStringList numbered(const QString& prefix, int from, int to) {
    QStringList names;
    for (int i = from; i <= to; ++i)
        names << prefix + QString::number(i);
    return names;
}

struct HistoryFixture : JournalFixture, ::testing::Test {
    TReadThread thread{Database::connect(root.file("Bd")), journal};

    void append(int from, int to) {
        for (int i = from; i <= to; ++i)
            journal.RegistraEvento("E" + QString::number(i), "Ligada", "AB123");
    }
    QStringList history() { return historyColumn(db()); }
};

}  // namespace

// The ring keeps 500 slots; the history keeps every row once, also rows the ring overwrote
// between two writes and rows a clear took from the ring.
TEST_F(HistoryFixture, KeepsEveryAppendOnceInOrder) {
    append(1, 3);
    thread.runTurn();
    journal.setSemaforoVerde(true);  // a write with nothing new appends nothing
    thread.runTurn();
    append(4, 1203);  // more than two laps between two writes
    thread.runTurn();
    journal.ApagaRegistros();
    append(1204, 1205);
    thread.runTurn();

    EXPECT_EQ(history(), numbered("E", 1, 1205));
    EXPECT_EQ(stored().size(), 2);
    // Each row carries the moment of its append.
    QList<History::Row> rows;
    History::read(db(), {}, {}, [&](const History::Row& row) { rows << row; });
    ASSERT_TRUE(rows.first().recordedAt.has_value());
    EXPECT_LE(qAbs(*rows.first().recordedAt - QDateTime::currentMSecsSinceEpoch()), 60'000);
    EXPECT_EQ(rows.last().fields[0], "2");
    EXPECT_EQ(rows.last().fields[6], "AB123");
}

// A write that fails leaves the history as it was and the rows wait for the next write, which
// stores them once.
TEST_F(HistoryFixture, AFailedWriteStoresItsRowsAtTheNextOne) {
    append(1, 2);
    thread.runTurn();
    append(3, 4);
    thread.setWriteHook([] { throw std::runtime_error("disco cheio"); });
    thread.runTurn();
    EXPECT_EQ(history(), numbered("E", 1, 2));
    append(5, 5);
    thread.setWriteHook({});
    thread.runTurn();
    EXPECT_EQ(history(), numbered("E", 1, 5));
}

// An older file (no history yet) or a hand-made one (more rows than the ring holds): every row
// of the journal table goes into the history before the ring is written, in table order.
TEST(HistoryMove, TheJournalTableGoesIntoTheHistoryBeforeTheRingIsWritten) {
    struct Case {
        int rows;
        bool historyBefore;  // the history exists (and holds one row) before the first write
        int moved;
    };
    for (const Case c :
         {Case{10000, false, 10000}, Case{3, false, 3}, Case{501, true, 501}, Case{500, true, 0}}) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, history " << c.historyBefore);
        JournalFixture file;
        if (c.historyBefore) {
            History::createIfMissing(file.db());
            file.db().exec("INSERT INTO Event_history (Tipo_evento) VALUES ('Antes')");
        }
        file.db().exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                       std::to_string(c.rows) +
                       ") INSERT INTO BD_Eventos (Indice, Tipo_evento) SELECT i, 'T' || i FROM n");
        CarregaRegistros(file.db(), file.journal);
        file.journal.setNum_evento(1);
        file.journal.RegistraEvento("Programa", "Iniciado", noSerialText());
        TReadThread thread{Database::connect(file.root.file("Bd")), file.journal};
        thread.runTurn();
        file.journal.RegistraEvento("Conexão", "Conectado", noSerialText());
        thread.runTurn();  // a later write moves nothing again

        QStringList expected;
        if (c.historyBefore)
            expected << "Antes";
        expected << numbered("T", 1, c.moved) << "Programa"
                 << "Conexão";
        EXPECT_EQ(historyColumn(file.db()), expected);
        EXPECT_EQ(file.stored().size(), std::min(c.rows, 500));
    }
}

// Full, the history drops its oldest rows: never more than the bound, the newest always kept.
TEST_F(HistoryFixture, HoldsAtMostItsBoundDroppingTheOldest) {
    append(1, 10);
    thread.runTurn();
    EXPECT_EQ(History::maxRows(db()), History::kDefaultMaxRows);
    EXPECT_EQ(History::setMaxRows(db(), 500), 0);
    EXPECT_EQ(History::maxRows(db()), 500);
    for (int turn = 0; turn < 12; ++turn) {
        append(11 + turn * 100, 110 + turn * 100);
        thread.runTurn();
        const QStringList rows = history();
        ASSERT_LE(rows.size(), 500);
        EXPECT_EQ(rows.last(), "E" + QString::number(110 + turn * 100));
        EXPECT_EQ(rows, numbered("E", 110 + turn * 100 - rows.size() + 1, 110 + turn * 100));
    }
    // A smaller bound set by the operator holds at once, exactly.
    History::setMaxRows(db(), 2000);
    append(1211, 2200);
    thread.runTurn();
    const qsizetype full = history().size();
    EXPECT_EQ(History::setMaxRows(db(), 600), full - 600);
    EXPECT_EQ(history(), numbered("E", 2200 - 599, 2200));
}

TEST_F(HistoryFixture, ReadsTheRowsRecordedWithinTheGivenMoments) {
    append(1, 3);
    thread.runTurn();
    const QDateTime day2 = QDateTime::fromString("2026-01-02T10:00:00Z", Qt::ISODate);
    SQLite::Statement moments(db(),
                              "UPDATE Event_history SET Recorded_at = ? + 86400000 * "
                              "(CAST(substr(Tipo_evento, 2) AS INTEGER) - 2)");
    moments.bind(1, static_cast<int64_t>(day2.toMSecsSinceEpoch()));
    moments.exec();
    const auto between = [&](const QDateTime& since, const QDateTime& until) {
        QStringList names;
        History::read(db(), since, until, [&](const History::Row& row) { names << row.fields[1]; });
        return names;
    };
    EXPECT_EQ(between(day2, {}), QStringList({"E2", "E3"}));
    EXPECT_EQ(between({}, day2), QStringList({"E1", "E2"}));
    // Another offset names the same moment.
    EXPECT_EQ(between(QDateTime::fromString("2026-01-02T07:00:00-03:00", Qt::ISODate), day2),
              QStringList({"E2"}));
}

#ifdef QUIV_HAS_FORK
// A panel killed at any moment of its writes, then started again, many times: the history holds
// every event the ring ever stored exactly once, in order, and the ring holds its newest rows.
TEST(HistoryCrash, KilledWritersLoseNothingStoredAndStoreNothingTwice) {
    TempDataRoot root;
    const QString file = root.file("Bd");
    Database::open(file);
    std::mt19937 random(20261213);
    int killedWithRows = 0;
    for (int round = 1; round <= 20; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                // A start: the journal and its counter from the file, then events numbered on
                // from the newest the history holds (the number is the row's Estado), written
                // a few at a time, as a chattering device makes them.
                auto db = Database::connect(file);
                JournalModel journal;
                journal.setNum_evento(
                    db->execAndGet("SELECT Ultimo_evento FROM Bd_Valores").getInt());
                CarregaRegistros(*db, journal);
                int next = 1;
                History::read(*db, {}, {},
                              [&](const History::Row& row) { next = row.fields[2].toInt() + 1; });
                TReadThread writer(std::move(db), journal);
                for (int turn = 0;; ++turn) {
                    for (int k = 0; k <= turn % 60; ++k)
                        journal.RegistraEvento("Entrada", QString::number(next++), "AB123");
                    writer.runTurn();
                }
            } catch (...) {
            }
            _exit(1);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(5000 + random() % 40000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in round " << round;

        SQLite::Database db(file.toStdString(), SQLite::OPEN_READWRITE);
        ASSERT_EQ(db.execAndGet("PRAGMA integrity_check").getString(), "ok");
        const QStringList history = historyColumn(db, 2);
        ASSERT_EQ(history, numbered("", 1, static_cast<int>(history.size())))
            << "a gap or a row stored twice in round " << round;
        QStringList ring;
        SQLite::Statement query(db, "SELECT \"Descrição\" FROM BD_Eventos ORDER BY Indice");
        while (query.executeStep())
            ring << QString::fromUtf8(query.getColumn(0).getText());
        // The ring's rows, in the order of their numbers, are the history's newest.
        std::sort(ring.begin(), ring.end(),
                  [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        ASSERT_EQ(ring, history.mid(history.size() - ring.size())) << "round " << round;
        ASSERT_EQ(ring.size(), std::min<qsizetype>(history.size(), 500)) << "round " << round;
        killedWithRows += history.isEmpty() ? 0 : 1;
    }
    EXPECT_GT(killedWithRows, 0) << "no round got as far as a write";
}
#endif  // QUIV_HAS_FORK
