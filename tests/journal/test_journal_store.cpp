#include <gtest/gtest.h>

#include <qtestsupport_core.h>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QStringList>
#include <chrono>
#include <functional>
#include <mutex>
#include <random>
#include <thread>

// The crash test kills a writer process; it needs fork and signals.
#ifdef Q_OS_UNIX
#define QUIV_HAS_FORK 1
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "journal/JournalStore.h"
#include "journal/ReadThread.h"
#include "registry/Channels.h"
#include "registry/SiteStore.h"
#include "tests/journal/JournalFixture.h"
#include "tests/support/SiteRows.h"

using namespace std::chrono_literals;

namespace {

// The persistence thread on its own connection, driven turn by turn from the test.
struct StoreFixture : JournalFixture, ::testing::Test {
    TReadThread thread{Database::connect(root.file("Bd")), journal};
    QSignalSpy failures{&thread, &TReadThread::writeFailed};

    void append(int count, const QString& prefix = QStringLiteral("E")) {
        for (int i = 1; i <= count; ++i)
            journal.RegistraEvento(prefix + QString::number(i), "Ligada", "AB123");
    }
    QString storedEvent(int record) { return stored().at(record).section('|', 1, 1); }
};

}  // namespace

TEST_F(StoreFixture, FirstWriteStoresTheLoadedRowsAndTheStartRow) {
    writeJournalTable(db(), fixedRows(3), 4);
    journal.setNum_evento(4);
    CarregaRegistros(db(), journal);
    journal.RegistraEvento("Programa", "Iniciado", "- - - - -");
    journal.setSemaforoVerde(true);
    QSignalSpy selection(&journal, &JournalModel::selectionRequested);

    EXPECT_TRUE(thread.runTurn());
    const QStringList records = stored();
    ASSERT_EQ(records.size(), 4);
    EXPECT_EQ(records[0], "1|Ev1|Conectado|07/11/2018|14:05:33|127.0.0.5|- - - - -|");
    EXPECT_TRUE(records[3].startsWith("4|Programa|Iniciado|"));
    // The counter goes with the rows it belongs to, not only at an orderly close.
    EXPECT_EQ(storedCounter(), 5);
    EXPECT_FALSE(journal.SemaforoVerde());
    ASSERT_EQ(selection.size(), 1);
    EXPECT_EQ(selection[0][0].toInt(), 4);  // the slot of the next append
}

TEST_F(StoreFixture, IdleTurnsBlinkAndLeaveTheTableAlone) {
    QSignalSpy colours(&thread, &TReadThread::indicatorColour);
    append(2);
    EXPECT_TRUE(thread.runTurn());       // blink, then white while writing
    db().exec("DROP TABLE BD_Eventos");  // an idle turn that touched the table would fail now
    EXPECT_FALSE(thread.runTurn());
    EXPECT_FALSE(thread.runTurn());
    EXPECT_EQ(failures.size(), 0);

    QList<QRgb> seen;
    for (const auto& signal : colours)
        seen << signal[0].value<QColor>().rgba();
    EXPECT_EQ(seen, (QList<QRgb>{TReadThread::kBlue, TReadThread::kWhite, TReadThread::kRoyalBlue,
                                 TReadThread::kBlue}));
}

TEST_F(StoreFixture, SeveralAppendsAreStoredByOneWrite) {
    append(10);
    EXPECT_TRUE(thread.runTurn());
    EXPECT_EQ(stored().size(), 10);
    EXPECT_FALSE(thread.runTurn());
}

TEST_F(StoreFixture, AnAppendDuringAWriteLeadsToAnotherWrite) {
    append(2);
    bool once = true;
    thread.setWriteHook([&] {
        if (std::exchange(once, false))
            journal.RegistraEvento("Durante", "Ligada", "AB123");
    });
    EXPECT_TRUE(thread.runTurn());
    EXPECT_EQ(stored().size(), 2);
    EXPECT_TRUE(journal.SemaforoVerde());  // not cleared over the unwritten row

    EXPECT_TRUE(thread.runTurn());
    ASSERT_EQ(stored().size(), 3);
    EXPECT_EQ(storedEvent(2), "Durante");
    EXPECT_FALSE(journal.SemaforoVerde());
}

TEST_F(StoreFixture, AfterAWrapTheTableHoldsAllSlotsInSlotOrder) {
    append(501);
    EXPECT_TRUE(thread.runTurn());
    const QStringList records = stored();
    ASSERT_EQ(records.size(), 500);
    EXPECT_TRUE(records[0].startsWith("1|E501|"));
    EXPECT_TRUE(records[1].startsWith("2|E2|"));
    EXPECT_TRUE(records[499].startsWith("500|E500|"));
}

TEST_F(StoreFixture, ClearEmptiesTheTable) {
    append(5);
    thread.runTurn();
    journal.ApagaRegistros();
    EXPECT_TRUE(thread.runTurn());
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_FALSE(journal.SemaforoVerde());
}

TEST_F(StoreFixture, AFailedWriteIsReportedOnceAndRetriedUntilItSucceeds) {
    db().exec("DROP TABLE BD_Eventos");
    append(3);
    EXPECT_TRUE(thread.runTurn());
    EXPECT_TRUE(thread.runTurn());
    ASSERT_EQ(failures.size(), 1);
    const QString message = failures[0][0].toString();
    EXPECT_TRUE(message.startsWith("Não foi possível gravar o registro de eventos."));
    EXPECT_TRUE(message.contains("BD_Eventos")) << message.toStdString();
    EXPECT_TRUE(journal.SemaforoVerde());

    Database::createMissingTables(db());
    EXPECT_TRUE(thread.runTurn());
    EXPECT_EQ(stored().size(), 3);
    EXPECT_FALSE(journal.SemaforoVerde());

    db().exec("DROP TABLE BD_Eventos");  // a new streak of failures is reported again
    append(1);
    thread.runTurn();
    EXPECT_EQ(failures.size(), 2);
}

TEST_F(StoreFixture, LoadTakesTheFirst500RecordsAndReadsNullAsEmpty) {
    SQLite::Statement insert(db(), "INSERT INTO BD_Eventos (Indice, Tipo_evento) VALUES (?, ?)");
    for (int i = 1; i <= 520; ++i) {
        if (i == 2)
            insert.bind(1);  // NULL Indice
        else
            insert.bind(1, i);
        insert.bind(2,
                    i == 3 ? std::string("Programa") : std::string("T").append(std::to_string(i)));
        insert.exec();
        insert.reset();
    }
    journal.setNum_evento(500);
    CarregaRegistros(db(), journal);

    EXPECT_EQ(journal.usedRows().size(), 500u);
    EXPECT_EQ(journal.cell(499, 1), "T500");
    EXPECT_EQ(journal.cell(500, 0), "");
    EXPECT_EQ(journal.cell(1, 0), "2");
    EXPECT_EQ(journal.cell(2, 2), "");
    EXPECT_EQ(journal.Num_evento(), 500);
}

// A table created WITHOUT ROWID has no rowid to order by: it loads in its own order instead of
// failing (a failed load would cost the operator the stored journal).
TEST_F(StoreFixture, ATableWithoutRowidLoadsInItsOwnOrder) {
    db().exec("DROP TABLE BD_Eventos");
    db().exec(
        "CREATE TABLE BD_Eventos (Indice INTEGER PRIMARY KEY, Tipo_evento TEXT, \"Descrição\" "
        "TEXT, Data_evento TEXT, Hora_evento TEXT, Ip_causador TEXT, Ns_causador TEXT, Acao "
        "TEXT) WITHOUT ROWID");
    db().exec("INSERT INTO BD_Eventos (Indice, Tipo_evento) VALUES (3, 'C'), (1, 'A'), (2, 'B')");
    CarregaRegistros(db(), journal);
    ASSERT_EQ(journal.usedRows().size(), 3u);
    EXPECT_EQ(journal.cell(0, 1), "A");
    EXPECT_EQ(journal.cell(1, 1), "B");
    EXPECT_EQ(journal.cell(2, 1), "C");
}

// Values a hand-edited file may hold, as the two stores read them: what the link would send to
// another device (or to none), or what would read as something else, is refused with a
// message naming the column; a counter past 32 bits keeps counting.
TEST(StoredValues, AreReadAsWhatTheyAre) {
    using Read = std::function<QString(SiteStore&, JournalFixture&)>;
    const Read port = [](SiteStore& s, JournalFixture&) {
        return QString::number(siteNamed(s, "A").port());
    };
    const Read serial = [](SiteStore& s, JournalFixture&) {
        return siteNamed(s, "A").serialNumber();
    };
    const Read host = [](SiteStore& s, JournalFixture&) { return siteNamed(s, "A").host(); };
    const Read journal = [](SiteStore&, JournalFixture& f) {
        CarregaRegistros(f.db(), f.journal);
        return f.journal.cell(0, 2);
    };
    const Read sites = [](SiteStore& s, JournalFixture&) { return s.listSites().join(','); };
    const Read append = [](SiteStore& s, JournalFixture&) {
        s.appendSite({"B", "h", "1", "KOR:00002"});
        return s.listSites().join(',');
    };
    const Read password = [](SiteStore& s, JournalFixture&) {
        s.updateSettings({{"Senha", "nova"}});
        return s.readSettings().text("Senha");
    };
    const Read count = [](SiteStore& s, JournalFixture&) {
        const qint64 counted = s.countOutputCommand();
        return QString::number(counted) + "/" + QString::number(s.readSettings().integer64("BT2t"));
    };
    struct Case {
        const char* sql;  // run on a file holding the settings row and site "A"
        Read read;
        QString result;  // the value read, or the column the refusal names
        bool refused;
    };
    const Case cases[] = {
        {"UPDATE Bd_Valores SET Porta = 70000", port, "Porta", true},
        {"UPDATE Bd_Valores SET Porta = -1", port, "Porta", true},
        {"UPDATE Bd_Valores SET Porta = 65535", port, "65535", false},
        {"UPDATE Bd_Valores SET Identificador = 'KOR:' || printf('%040d', 7)", serial,
         "Identificador", true},
        {"UPDATE Bd_Valores SET Identificador = 'KOR: 00007 '", serial, "00007", false},
        {"UPDATE Bd_Valores SET IP = '::1'", host, "IP", true},
        // Taken as a string literal, the unknown name would read as every row's state.
        {"ALTER TABLE BD_Eventos RENAME COLUMN \"Descrição\" TO Descricao; "
         "INSERT INTO BD_Eventos (Indice, Tipo_evento, Descricao) VALUES (1, 'Conexão', 'x')",
         journal, "Descrição", true},
        // Tables and columns that a file made by hand lacks are named in Portuguese.
        {"ALTER TABLE Bd_Valores DROP COLUMN Porta", append, "\"Porta\"", true},
        {"ALTER TABLE Bd_Valores DROP COLUMN Senha", password, "\"Senha\"", true},
        {"DROP TABLE Bd_Valores", sites, "tabela Bd_Valores", true},
        {"UPDATE Bd_Valores SET BT2t = 2147483647", count, "2147483648/2147483648", false},
        {"UPDATE Bd_Valores SET BT2t = 9223372036854775807", count,
         "9223372036854775807/9223372036854775807", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        JournalFixture file;
        SiteStore store(file.db());
        store.appendSite({"A", "127.0.0.1", "5000", "KOR:00001"});
        file.db().exec(c.sql);
        try {
            const QString result = c.read(store, file);
            EXPECT_FALSE(c.refused) << "read as " << result.toStdString();
            EXPECT_EQ(result, c.result);
        } catch (const OperatorError& e) {
            EXPECT_TRUE(c.refused) << e.what();
            EXPECT_TRUE(e.message().contains(c.result)) << e.what();
            for (const char* english : {"no such", "no column", "unable", "SQLite:"})
                EXPECT_FALSE(e.message().contains(english)) << "SQLite's English: " << e.what();
        }
    }
}

TEST_F(StoreFixture, ExitWaitReturnsOnceTheThreadHasWritten) {
    append(4);
    thread.runTurn();
    journal.setSemaforoVerde(true);  // the exit request, with nothing new to write
    std::mutex mutex;
    QStringList events;
    thread.setWriteHook([&] {
        std::lock_guard lock(mutex);
        events << "write";
    });
    thread.startLoop();
    EXPECT_TRUE(thread.waitForWrite(5s));
    {
        std::lock_guard lock(mutex);
        events << "wait returned";
    }
    thread.stopLoop();
    // The wait returns after the write it asked for, not before.
    EXPECT_EQ(events, QStringList({"write", "wait returned"}));
    EXPECT_FALSE(journal.SemaforoVerde());
}

TEST_F(StoreFixture, ExitWaitIsBoundedWhenTheThreadCannotWrite) {
    append(1);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(thread.waitForWrite(100ms));  // not running: nobody writes
    EXPECT_GE(clock.elapsed(), 100);

    db().exec("DROP TABLE BD_Eventos");
    thread.startLoop();
    EXPECT_FALSE(thread.waitForWrite(5s));  // the failed write ends the wait
    // It ended because the write failed: the failure is reported.
    EXPECT_TRUE(QTest::qWaitFor([&] { return failures.count() == 1; }, 5000));
    EXPECT_TRUE(journal.SemaforoVerde());
    thread.stopLoop();
}

#ifdef QUIV_HAS_FORK
namespace {

// One complete journal that a writer stores: its size and every Obs cell tell it apart.
std::vector<JournalRow> generation(int n) {
    std::vector<JournalRow> rows;
    const int count = 1 + (n * 37) % 500;
    for (int i = 1; i <= count; ++i)
        rows.push_back(
            fixedRow(i, QStringLiteral("Saída S%1").arg(i % kChannels + 1), QString::number(n)));
    return rows;
}

// Stores a generation as the writer does: with the slot of the next append.
void writeJournal(SQLite::Database& db, const std::vector<JournalRow>& rows) {
    writeJournalTable(db, rows, static_cast<int>(rows.size()) % JournalModel::kSlots + 1);
}

}  // namespace

// A writer killed at any point of its rewrite leaves either the previous or the new journal,
// whole, never a half-deleted or half-filled table.
TEST(JournalCrash, AWriterKilledMidRewriteLeavesOneWholeGeneration) {
    TempDataRoot root;
    const QString file = root.file("Bd");
    writeJournal(*Database::open(file).db, generation(0));
    std::mt19937 random(20181107);
    int newer = 0;
    for (int round = 1; round <= 25; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                auto db = Database::connect(file);
                for (int g = 1;; ++g)
                    writeJournal(*db, generation(round * 1000 + g));
            } catch (...) {
            }
            _exit(1);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(1000 + random() % 20000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in round " << round;

        SQLite::Database db(file.toStdString(), SQLite::OPEN_READWRITE);
        EXPECT_EQ(db.execAndGet("PRAGMA integrity_check").getString(), "ok");
        SQLite::Statement query(db, "SELECT Indice, Acao FROM BD_Eventos ORDER BY rowid");
        QStringList indices;
        QString obs;
        while (query.executeStep()) {
            indices << QString::number(query.getColumn(0).getInt64());
            const QString rowObs = QString::fromUtf8(query.getColumn(1).getText());
            if (obs.isEmpty())
                obs = rowObs;
            ASSERT_EQ(rowObs, obs) << "records of two generations in round " << round;
        }
        ASSERT_FALSE(obs.isEmpty()) << "empty journal in round " << round;
        const int stored = obs.toInt();
        EXPECT_EQ(indices.size(), static_cast<qsizetype>(generation(stored).size()))
            << "incomplete generation " << stored << " in round " << round;
        EXPECT_EQ(indices.first(), "1");
        EXPECT_EQ(indices.last(), QString::number(indices.size()));
        newer += stored >= round * 1000 ? 1 : 0;

        // The next start continues right after the killed writer's newest row: the start row
        // takes the next slot and every stored row stays as it was.
        const int count = static_cast<int>(indices.size());
        JournalModel restarted;
        restarted.setNum_evento(db.execAndGet("SELECT Ultimo_evento FROM Bd_Valores").getInt());
        CarregaRegistros(db, restarted);
        restarted.RegistraEvento("Programa", "Iniciado", "- - - - -");
        const int startSlot = count % JournalModel::kSlots;
        EXPECT_EQ(restarted.cell(startSlot, 1), "Programa") << "round " << round;
        const std::vector<JournalRow> before = generation(stored);
        for (int i = 0; i < count; ++i) {
            if (i != startSlot) {
                ASSERT_EQ(restarted.cell(i, 1), before[i][1]) << "row " << i << " round " << round;
            }
        }
    }
    EXPECT_GT(newer, 0) << "no round was killed after a completed rewrite";
}
#endif  // QUIV_HAS_FORK
