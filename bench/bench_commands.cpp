#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

#include "bench/LinkBench.h"
#include "journal/JournalModel.h"
#include "link/ConnectionManager.h"
#include "link/CurrentSite.h"
#include "link/DeviceClient.h"
#include "link/Frames.h"
#include "panel/OutputCommands.h"
#include "registry/DataRoot.h"
#include "registry/Database.h"
#include "registry/SiteStore.h"
#include "tests/support/LinkStack.h"
#include "tests/support/TempDataRoot.h"
#include "ui/Dialogs.h"

namespace {

// Counts the boxes instead of showing them; installed for its lifetime.
class SilentMessages : public dialogs::Presenter {
  public:
    SilentMessages() { dialogs::install(this); }
    ~SilentMessages() override { dialogs::install(nullptr); }
    void information(const QString&) override { ++shown; }
    void plain(const QString&) override { ++shown; }
    dialogs::Answer question(const QString&) override {
        ++shown;
        return dialogs::Answer::No;
    }
    int shown = 0;
};

// The output commands connected to a plain loopback peer, counting into a real database file
// on a temporary data root.
struct Rig : LinkStack<CountingView> {
    TempDataRoot root;
    std::unique_ptr<SQLite::Database> db;
    SiteStore store;
    QTcpServer server;
    QTcpSocket* peer = nullptr;
    SilentMessages messages;
    OutputCommands commands{link, journal, view, store};

    Rig() {
        db = Database::open(DataRoot::databaseFile()).db;
        store.open(*db);
        server.listen(QHostAddress::LocalHost, 0);
        peer = connectToLoopbackPeer(manager, server, loopbackSite(server.serverPort()));
    }
};

// The user-interface thread's work for one command, from the click to the frame written: the
// LED, the frame, the write, BT2t re-read and stored on the file, the journal row and the lock.
// Output 1 switches on and off in turn; the device's side (taking the frame) is not timed.
void BM_Command(benchmark::State& state) {
    Rig rig;
    for (auto _ : state) {
        rig.commands.SaidaClick(1);
        state.PauseTiming();
        if (rig.peer->bytesAvailable() < kRequestFrameSize)
            rig.peer->waitForReadyRead(100);
        rig.peer->readAll();
        state.ResumeTiming();
    }
    if (rig.messages.shown != 0 || !rig.client.isConnected())
        state.SkipWithError("a command failed");
}
BENCHMARK(BM_Command)->Unit(benchmark::kMicrosecond);

// The database part alone: the settings row re-read and BT2t stored plus one.
void BM_CounterOnly(benchmark::State& state) {
    Rig rig;
    for (auto _ : state)
        benchmark::DoNotOptimize(rig.store.countOutputCommand());
}
BENCHMARK(BM_CounterOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

QUIV_BENCHMARK_MAIN()
