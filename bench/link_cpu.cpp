// The panel's processor time on the user-interface thread, idle and in a steady exchange with
// the simulator, which runs on a thread of its own so that its work is not counted. The link's
// real timers run; the screen is a counting view and the tone a recorder.
//
//   link_cpu [seconds]   (default 10 for each of the two phases)

#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <tuple>

#include "bench/LinkBench.h"
#include "journal/JournalModel.h"
#include "link/DeviceLink.h"
#include "sim/DeviceSimulator.h"
#include "tests/support/LinkStack.h"

namespace {

double threadCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class SimulatorThread : public QThread {
  public:
    std::atomic<int> port{0};
    std::atomic<bool> toggle{false};

  protected:
    void run() override {
        DeviceSimulator sim;
        sim.listen(QHostAddress::LocalHost, 0);
        // An input that changes every second, so that the panel journals as it would live.
        QTimer change;
        int n = 0;
        QObject::connect(&change, &QTimer::timeout, [&] { sim.setInput(1, ++n % 2); });
        change.start(1000);
        port = sim.port();
        exec();
    }
};

// Runs the event loop for `seconds` and returns the user-interface thread's share of a core.
double measure(QCoreApplication& app, int seconds) {
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    QElapsedTimer wall;
    wall.start();
    const double before = threadCpuSeconds();
    app.exec();
    return (threadCpuSeconds() - before) / (double(wall.elapsed()) / 1000.0);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;

    SimulatorThread simThread;
    simThread.start();
    while (simThread.port == 0)
        QThread::msleep(5);

    // The program's own timings: the timers run.
    LinkStack<CountingView> link{LinkTimings{}};
    auto [journal, view, client, manager, receiver] =
        std::tie(link.journal, link.view, link.client, link.manager, link.receiver);
    const double idle = measure(app, seconds);
    clickSite(manager, loopbackSite(simThread.port));
    if (!client.isConnected()) {
        std::fprintf(stderr, "no connection to the simulator\n");
        return 1;
    }
    int frames = 0;
    QObject::connect(&receiver.receiveTimer(), &QTimer::timeout, [&frames, &link] {
        if (link.receiver.SemaforoTimer1)
            ++frames;
    });
    const double steady = measure(app, seconds);
    const bool stillConnected = client.isConnected();
    manager.dropLink();
    simThread.quit();
    simThread.wait();

    std::printf("idle:   %.3f %% of a core over %d s\n", idle * 100, seconds);
    std::printf(
        "steady: %.3f %% of a core over %d s, %d frames processed (%.1f/s), %d journal "
        "rows, link %s\n",
        steady * 100, seconds, frames, frames / double(seconds), journal.Num_evento() - 1,
        stillConnected ? "up" : "DROPPED");
    return stillConnected ? 0 : 1;
}
