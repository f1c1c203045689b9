// Building a request and checking a status frame, each next to the floor of copying the same
// number of bytes: the frame code should cost a small multiple of that copy.

#include <benchmark/benchmark.h>

#include <cstring>

#include <QString>

#include "link/Frames.h"

namespace {

const char Status[] =
    "<EQUIVKOR30"
    "1000000000000001"
    "00"
    "00001>";
const char Request[] = "<QUIVKOR03014120400012345>";

// The floor: copying the frame's bytes, nothing else.
template <qsizetype N>
void BM_Copy(benchmark::State& state) {
    const char* source = N == kStatusFrameSize ? Status : Request;
    char out[N];
    for (auto _ : state) {
        benchmark::DoNotOptimize(source);
        std::memcpy(out, source, N);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}
BENCHMARK_TEMPLATE(BM_Copy, kRequestFrameSize);
BENCHMARK_TEMPLATE(BM_Copy, kStatusFrameSize);

// The panel hands over its NumeroSerie, a QString whose length is known.
const QString kSerial = QStringLiteral("12345");

void BM_BuildCommand(benchmark::State& state) {
    int saida = 12;
    for (auto _ : state) {
        benchmark::DoNotOptimize(saida);
        RequestFrame quadro = buildCommandFrame(kFunctionPulse, saida, 1000, kSerial);
        benchmark::DoNotOptimize(quadro);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BuildCommand);

void BM_BuildPoll(benchmark::State& state) {
    for (auto _ : state) {
        RequestFrame quadro = buildStatusPoll(kSerial);
        benchmark::DoNotOptimize(quadro);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BuildPoll);

void BM_CheckStatus(benchmark::State& state) {
    const QByteArrayView frame(Status, kStatusFrameSize);
    for (auto _ : state) {
        benchmark::DoNotOptimize(frame);
        FrameCheck r = checkStatusFrame(frame);
        benchmark::DoNotOptimize(r);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CheckStatus);

}  // namespace

BENCHMARK_MAIN();
