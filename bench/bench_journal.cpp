#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <benchmark/benchmark.h>

#include "journal/JournalModel.h"
#include "journal/ReadThread.h"
#include "registry/Database.h"
#include "registry/History.h"
#include "tests/support/TempDataRoot.h"

namespace {

void BM_RegistraEvento(benchmark::State& state) {
    JournalModel journal;
    journal.setHost(QStringLiteral("127.0.0.20"));
    const QString evento = QStringLiteral("Entrada"), estado = QStringLiteral("E1-ON"),
                  ns = QStringLiteral("AB123");
    for (auto _ : state)
        journal.RegistraEvento(evento, estado, ns);
}
BENCHMARK(BM_RegistraEvento);

// One data root and one database file for both write benchmarks of the run.
struct Store {
    TempDataRoot root;
    Database::Opened opened = Database::open(root.file("Bd"));
    JournalModel journal;
    TReadThread thread{Database::connect(root.file("Bd")), journal};

    Store() {
        journal.setHost(QStringLiteral("127.0.0.20"));
        for (int i = 1; i <= JournalModel::kSlots; ++i)
            journal.RegistraEvento(QStringLiteral("Saída S%1").arg(i % 16 + 1),
                                   QStringLiteral("Ligada"), QStringLiteral("AB123"));
        // Grow the WAL file to its working size first, so that neither benchmark pays for it.
        for (int i = 0; i < 50; ++i) {
            journal.setSemaforoVerde(true);
            thread.runTurn();
        }
    }
    static Store& instance() {
        static Store store;
        return store;
    }
};

// The thread's turn with the flag raised: snapshot, delete, 500 inserts, commit.
void BM_WriteCycle500(benchmark::State& state) {
    Store& store = Store::instance();
    for (auto _ : state) {
        store.journal.setSemaforoVerde(true);
        store.thread.runTurn();
    }
}
BENCHMARK(BM_WriteCycle500)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same turn with the history at its bound of a million rows, after `range(0)` appends since
// the last turn (1; 25, about what a chattering device journals in a second; 500, a whole ring):
// rewrite, counter, history append and, once every so many turns, the drop of its oldest rows.
void BM_WriteCycle500FullHistory(benchmark::State& state) {
    Store& store = Store::instance();
    SQLite::Database& db = *store.opened.db;
    if (db.execAndGet("SELECT count(*) FROM Event_history").getInt64() < History::kDefaultMaxRows) {
        db.exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
            "INSERT INTO Event_history (Recorded_at, Indice, Tipo_evento, \"Descrição\", "
            "Data_evento, Hora_evento, Ip_causador, Ns_causador, Acao) "
            "SELECT 1796971622123 + i, i % 500 + 1, 'Entrada', 'E1-ON', '13/12/2026', "
            "'06:47:02', '127.0.0.20', 'AB123', '' FROM n");
        // The fill's pages go to the file now, not into the first turns' figures.
        db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        for (int i = 0; i < 1000; ++i) {  // past the first drop of the oldest rows
            store.journal.RegistraEvento(QStringLiteral("Entrada"), QStringLiteral("E1-ON"),
                                         QStringLiteral("AB123"));
        }
        store.thread.runTurn();
    }
    const int appends = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < appends; ++i)
            store.journal.RegistraEvento(QStringLiteral("Entrada"), QStringLiteral("E1-ON"),
                                         QStringLiteral("AB123"));
        state.ResumeTiming();
        store.thread.runTurn();
    }
    state.counters["history_rows"] =
        static_cast<double>(db.execAndGet("SELECT count(*) FROM Event_history").getInt64());
}
BENCHMARK(BM_WriteCycle500FullHistory)
    ->Arg(1)
    ->Arg(25)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The floor: the same 500 rows, already in UTF-8, into the emptied table with one prepared
// statement in one transaction on the same file.
void BM_InsertFloor500(benchmark::State& state) {
    Store& store = Store::instance();
    SQLite::Database& db = *store.opened.db;
    std::vector<std::array<std::string, 8>> rows;
    for (const JournalRow& row : store.journal.usedRows()) {
        std::array<std::string, 8> utf8;
        for (int c = 0; c < 8; ++c)
            utf8[c] = row[c].toStdString();
        rows.push_back(utf8);
    }
    const std::string insert =
        "INSERT INTO BD_Eventos (Indice, Tipo_evento, \"Descrição\", Data_evento, Hora_evento, "
        "Ip_causador, Ns_causador, Acao) VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
    for (auto _ : state) {
        state.PauseTiming();
        db.exec("DELETE FROM BD_Eventos");
        state.ResumeTiming();
        SQLite::Transaction transaction(db);
        SQLite::Statement statement(db, insert);
        for (const auto& row : rows) {
            statement.bind(1, static_cast<int64_t>(std::stoll(row[0])));
            for (int c = 1; c < 8; ++c)
                statement.bindNoCopy(c + 1, row[c]);
            statement.exec();
            statement.reset();
        }
        transaction.commit();
    }
}
BENCHMARK(BM_InsertFloor500)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
