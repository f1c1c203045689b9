#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <memory>

#include "bench/LinkBench.h"
#include "journal/JournalModel.h"
#include "link/ConnectionManager.h"
#include "link/CurrentSite.h"
#include "link/DeviceClient.h"
#include "link/StatusReceiver.h"
#include "tests/support/LinkStack.h"

namespace {

// An input frame with every input on or every input off, so that each frame changes all 16
// inputs and journals 16 rows: the heaviest frame there is.
QByteArray inputFrame(bool on) {
    QByteArray f = "<E00000003 " + QByteArray(16, on ? '1' : '0') + " 000001>";
    Q_ASSERT(f.size() == kStatusFrameSize);
    return f;
}

// The link connected to a plain loopback peer that the benchmark drives by hand.
struct Rig : LinkStack<CountingView> {
    QTcpServer server;
    QTcpSocket* peer = nullptr;

    Rig() {
        server.listen(QHostAddress::LocalHost, 0);
        SiteFields alerting = loopbackSite(server.serverPort());
        for (int n = 1; n <= kChannels; ++n)
            alerting.sound[n] = n % 4 == 0;  // four alerting inputs
        peer = connectToLoopbackPeer(manager, server, alerting);
    }
};

// The user-interface thread's work for one processed status frame: wait for and read the
// frame, check it, decode it (16 items, the tones as a recorder, 16 journal rows) and write the
// poll. The device's side (sending the frame, taking the poll) is outside the timing.
void BM_ProcessedFrame(benchmark::State& state) {
    Rig rig;
    const bool changing = state.range(0) != 0;
    bool on = false;
    for (auto _ : state) {
        state.PauseTiming();
        on = changing ? !on : true;
        rig.peer->write(inputFrame(on));
        rig.peer->flush();
        state.ResumeTiming();
        rig.receiver.Timer1Timer();
        state.PauseTiming();
        if (rig.peer->bytesAvailable() < kRequestFrameSize)
            rig.peer->waitForReadyRead(100);
        rig.peer->readAll();
        state.ResumeTiming();
    }
    state.counters["tones"] = double(rig.view.tones) / double(state.iterations());
    state.SetLabel(changing ? "16 changes, 16 rows" : "no change");
}
BENCHMARK(BM_ProcessedFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Decoding alone: the check and the decoding of the same frames, without the socket.
void BM_DecodeOnly(benchmark::State& state) {
    Rig rig;
    const bool changing = state.range(0) != 0;
    const QByteArray allOff = inputFrame(false);
    const QByteArray allOn = inputFrame(true);
    bool on = false;
    for (auto _ : state) {
        on = changing ? !on : true;
        rig.receiver.decodeInputs(checkStatusFrame(on ? allOn : allOff));
    }
    state.SetLabel(changing ? "16 changes, 16 rows" : "no change");
}
BENCHMARK(BM_DecodeOnly)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

QUIV_BENCHMARK_MAIN()
