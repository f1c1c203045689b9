#pragma once

#include <gtest/gtest.h>

#include <qtestsupport_core.h>
#include <QStringList>
#include <array>
#include <functional>

#include "journal/JournalModel.h"
#include "link/ConnectionManager.h"
#include "link/CurrentSite.h"
#include "link/DeviceClient.h"
#include "link/LinkView.h"
#include "link/StatusReceiver.h"
#include "sim/DeviceSimulator.h"
#include "tests/support/LinkStack.h"
#include "tests/support/QtPrinters.h"
#include "ui/Dialogs.h"

// The screen as a record: what the link last showed, and the order of the calls that matter
// for the order of effects (items, tones).
// It is also the message seam's presenter for its lifetime: the plain notices and the error
// reports are the link's messages.
class FakeView : public LinkView, public dialogs::Presenter {
  public:
    FakeView() { dialogs::install(this); }
    ~FakeView() override { dialogs::install(nullptr); }
    void setStatusText(const QString& text) override { status = text; }
    bool hasSelectedSite() const override { return selected; }
    void clearSiteSelection() override {
        selected = false;
        ++selectionClears;
    }
    bool SelecionaLocal(CurrentSite&, DeviceClient&) override {
        ++loads;
        return load ? load() : true;
    }
    void setPanelEnabled(bool enabled) override { panelEnabled = enabled; }
    void setPanelLive(bool on) override { live = on; }
    bool modalWindowOpen() const override { return modalOpen; }
    void showInput(int canal, bool on) override {
        inputs[canal] = on;
        calls << QStringLiteral("E%1:%2").arg(canal).arg(on ? "on" : "off");
    }
    void showOutput(int canal, bool on) override {
        outputs[canal] = on;
        calls << QStringLiteral("S%1:%2").arg(canal).arg(on ? "on" : "off");
    }
    quint32 editRetornoColour() const override { return retornoColour; }
    void setEditRetornoColour(quint32 argb) override { retornoColour = argb; }
    void setEditRetornoText(const QString& text) override { editRetornoText = text; }
    void plain(const QString& text) override {
        messages << text;
        if (duringMessage)
            duringMessage();
    }
    void information(const QString& text) override { errors << text; }
    dialogs::Answer question(const QString& text) override {
        messages << text;
        return dialogs::Answer::No;
    }
    void TocarSom() override {
        calls << QStringLiteral("tone");
        if (onTone)
            onTone();
    }

    QString status;
    bool selected = true;
    int selectionClears = 0;
    int loads = 0;
    std::function<bool()> load;
    bool panelEnabled = false;
    bool live = false;
    bool modalOpen = false;        // another window of the panel is modal
    std::array<int, 17> inputs{};  // channel 1..16; 0 never shown
    std::array<int, 17> outputs{};
    quint32 retornoColour = kOffColour;
    QString editRetornoText;
    QStringList messages;
    QStringList errors;
    QStringList calls;
    // Runs inside a plain message box, as the ticks that the box's event loop lets run.
    std::function<void()> duringMessage;
    // Plays the tone asked for, where a test wants it played.
    std::function<void()> onTone;
};

// The link as the program puts it together, a fake screen, and the simulator on an OS-chosen
// loopback port. The timers' intervals are stretched so that only the ticks a test calls run;
// a wait pumps the event loop until the simulator's answer is in.
class LinkFixture : public ::testing::Test, public LinkStack<FakeView> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(sim.listen(QHostAddress::LocalHost, 0)) << sim.errorString().toStdString();
        view.load = [this] { return loadLoopbackSite(site, client, sim.port()); };
    }

    // The operator clicks the selected site on CONTROLAR.
    void connectSite() {
        view.selected = true;
        manager.ListBox1MouseUp();
        ASSERT_TRUE(client.isConnected()) << view.status.toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return sim.hasClient(); }, 1000));
    }

    // Lets the simulator answer: pumps the event loop until `count` bytes wait for the panel.
    bool awaitBytes(qint64 count = kStatusFrameSize) {
        return QTest::qWaitFor([&] { return client.bytesAvailable() >= count; }, 1000);
    }

    // The output-state request goes out (no frame processed yet) and its answer is taken.
    void requestAndReceive() {
        receiver.SemaforoTimer1 = false;
        receiver.TimerPedeSaidasTimer();
        ASSERT_TRUE(awaitBytes());
        receiver.Timer1Timer();
    }

    // The processed frame's poll is answered and the answer is taken.
    void nextFrame() {
        ASSERT_TRUE(awaitBytes());
        receiver.Timer1Timer();
    }

    int rows(const QString& evento, const QString& estado) const {
        int found = 0;
        for (const JournalRow& row : journal.usedRows())
            found += row[1] == evento && row[2] == estado;
        return found;
    }
    QStringList estados(const QString& evento) const {
        QStringList found;
        for (const JournalRow& row : journal.usedRows())
            if (row[1] == evento)
                found << row[2];
        return found;
    }

    DeviceSimulator sim;
};
