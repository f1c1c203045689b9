#pragma once

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

#include "link/ConnectionManager.h"
#include "link/LinkView.h"

// The screen as cheap as it gets, with the tone as a recorder: what is left is the link's own
// work.
class CountingView : public LinkView {
  public:
    void setStatusText(const QString& text) override { status = text; }
    bool hasSelectedSite() const override { return true; }
    void clearSiteSelection() override {}
    bool SelecionaLocal(CurrentSite&, DeviceClient&) override { return load ? load() : false; }
    void setPanelEnabled(bool) override {}
    void showInput(int, bool on) override { items += on; }
    void showOutput(int, bool on) override { items += on; }
    quint32 editRetornoColour() const override { return colour; }
    void setEditRetornoColour(quint32 argb) override { colour = argb; }
    void setEditRetornoText(const QString& text) override { editRetornoText = text; }
    void TocarSom() override { ++tones; }  // the tone recorded, not played

    QString status;
    QString editRetornoText;
    quint32 colour = 0;
    long items = 0;
    long tones = 0;
    std::function<bool()> load;
};

// Connects `manager` (its view loading a site aimed at `server`, its timers held) to a plain
// loopback peer that the benchmark drives by hand. Returns the device's side of the connection.
inline QTcpSocket* connectToLoopbackPeer(ConnectionManager& manager, QTcpServer& server) {
    manager.ListBox1MouseUp();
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
