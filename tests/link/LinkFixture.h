#pragma once

#include <gtest/gtest.h>

#include <qtestsupport_core.h>
#include <QStringList>

#include "journal/JournalModel.h"
#include "link/ConnectionManager.h"
#include "link/CurrentSite.h"
#include "link/DeviceClient.h"
#include "link/StatusReceiver.h"
#include "sim/DeviceSimulator.h"
#include "tests/support/FakeLinkView.h"
#include "tests/support/LinkStack.h"
#include "tests/support/QtPrinters.h"

// The link as the program puts it together, a fake screen, and the simulator on an OS-chosen
// loopback port. The timers' intervals are stretched so that only the ticks a test calls run;
// a wait pumps the event loop until the simulator's answer is in.
class LinkFixture : public ::testing::Test, public LinkStack<FakeView> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(sim.listen(QHostAddress::LocalHost, 0)) << sim.errorString().toStdString();
        siteToLoad = loopbackSite(sim.port());
    }

    // The operator clicks the selected site on CONTROLAR.
    void connectSite() {
        view.selected = true;
        clickSite(manager, siteToLoad);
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
    // The site a click on the list loads: the simulator's.
    SiteFields siteToLoad;
};
