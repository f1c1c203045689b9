#pragma once

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

#include "link/ConnectionManager.h"
#include "link/LinkView.h"

// The screen as cheap as it gets, with the tone as a recorder: what is left is the link's own
// work.
class CountingView : public LinkView {
  public:
    void setStatusText(const QString& text) override { status = text; }
    bool hasSelectedSite() const override { return true; }
    void clearSiteSelection() override {}
    void setPanelEnabled(bool) override {}
    void showInput(int, bool on) override { items += on; }
    void showOutput(int, bool on) override { items += on; }
    void setEditRetornoColour(FrameColour shown) override { colour = shown; }
    void setEditRetornoText(const QString& text) override { editRetornoText = text; }
    void TocarSom() override { ++tones; }  // the tone recorded, not played

    QString status;
    QString editRetornoText;
    FrameColour colour = FrameColour::First;
    long items = 0;
    long tones = 0;
};

// Connects `manager` (its timers held) to `site`, aimed at `server`, a plain loopback peer that
// the benchmark drives by hand. Returns the device's side of the connection.
inline QTcpSocket* connectToLoopbackPeer(ConnectionManager& manager, QTcpServer& server,
                                         const SiteFields& site) {
    manager.connectTo(site);
    server.waitForNewConnection(1000);
    QTcpSocket* peer = server.nextPendingConnection();
    peer->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    return peer;
}

// Google Benchmark's main, with the application object that sockets and timers need.
#define QUIV_BENCHMARK_MAIN()                \
    int main(int argc, char** argv) {        \
        QCoreApplication app(argc, argv);    \
        benchmark::Initialize(&argc, argv);  \
        benchmark::RunSpecifiedBenchmarks(); \
        benchmark::Shutdown();               \
        return 0;                            \
    }
