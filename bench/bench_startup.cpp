#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>

#include "app/Aplicacao.h"
#include "app/uMain.h"
#include "registry/DataRoot.h"
#include "registry/Database.h"
#include "registry/SiteStore.h"
#include "tests/support/TempDataRoot.h"

namespace {

// Resident memory of this process in KiB, from /proc (0 where there is none).
double residentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble();
    }
    return 0;
}

// From creating the five windows to the main window shown and initialised (the splash is not
// counted): both connections opened, settings read, 20 sites listed, a full journal of 500 rows
// loaded, the start row appended.
void BM_StartToMainWindow(benchmark::State& state) {
    TempDataRoot root;
    {
        auto opened = Database::open(DataRoot::databaseFile());
        SiteStore store(*opened.db);
        for (int i = 1; i <= 20; ++i) {
            store.appendSite({QStringLiteral("LOCAL %1").arg(i), QStringLiteral("127.0.0.1"),
                              QStringLiteral("5000"),
                              QStringLiteral("KOR:%1").arg(i, 5, 10, QChar('0'))});
        }
        opened.db->exec("BEGIN");
        for (int i = 1; i <= 500; ++i) {
            opened.db->exec(QStringLiteral("INSERT INTO BD_Eventos VALUES (%1, 'Entrada', 'E1-ON', "
                                           "'07/11/2018', '14:05:33', '127.0.0.1', '00001', '')")
                                .arg(i)
                                .toStdString());
        }
        opened.db->exec("COMMIT");
    }
    for (auto _ : state) {
        Aplicacao app(/*startsWriter=*/false);
        app.mainWindow().show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(app.mainWindow().ListBox1->count());
        state.PauseTiming();
        state.counters["rss_KiB"] = residentKiB();
        app.mainWindow().hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToMainWindow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
