#include <gtest/gtest.h>

#include <qtestsupport_core.h>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

#include "link/Frames.h"
#include "sim/DeviceSimulator.h"
#include "tests/support/RawSocket.h"

namespace {

using Fault = DeviceSimulator::Fault;

const QByteArray Poll = buildStatusPoll(u"00001").bytes().toByteArray();
const QByteArray OutputState = buildOutputStateRequest(u"00001").bytes().toByteArray();

QByteArray command(QStringView function, int output, int timeMs, QStringView serial = u"00001") {
    return buildCommandFrame(function, output, timeMs, serial).bytes().toByteArray();
}

// A pulse command for `output` with the time field exactly as given, so the device's own
// arithmetic is what is checked.
QByteArray pulseCommand(int output, const char (&field)[4]) {
    QByteArray bytes = command(kFunctionPulse, output, 25);
    bytes.replace(15, 3, field);
    return bytes;
}

// The simulator on an OS-chosen loopback port and one connected client; everything runs in the
// test's own event loop, with waits of milliseconds.
class Simulator : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(sim.listen(QHostAddress::LocalHost, 0)) << sim.errorString().toStdString();
        client.connectToHost(QHostAddress::LocalHost, sim.port());
        ASSERT_TRUE(client.waitForConnected(1000));
        client.setSocketOption(QAbstractSocket::LowDelayOption, 1);  // as the panel does
        ASSERT_TRUE(QTest::qWaitFor([&] { return sim.hasClient(); }, 1000));
    }

    // Sends the bytes and returns the first `count` bytes that come back (fewer on time-out).
    QByteArray exchange(const QByteArray& request, qsizetype count = kStatusFrameSize) {
        client.write(request);
        [[maybe_unused]] const bool arrived =
            QTest::qWaitFor([&] { return client.bytesAvailable() >= count; }, 1000);
        return client.read(count);
    }

    // Whatever else arrives within a short quiet spell.
    QByteArray rest(int ms = 50) {
        QTest::qWait(ms);
        return client.readAll();
    }

    DeviceSimulator sim;
    QTcpSocket client;
};

}  // namespace

TEST_F(Simulator, PollGetsTheInputsInAnInputFrame) {
    sim.setInput(1, true);
    sim.setInput(16, true);
    const QByteArray frame = exchange(Poll);
    // Unread bytes hold the device tag, "0" and the device's own serial.
    EXPECT_EQ(frame, QByteArray("<EQUIVKOR30"
                                "1000000000000001"
                                "00"
                                "00001>"));
    const FrameCheck r = checkStatusFrame(frame);
    EXPECT_EQ(r.verdict, FrameVerdict::Inputs);
    EXPECT_TRUE(r.active(1) && r.active(16) && !r.active(2));
    EXPECT_TRUE(rest().isEmpty()) << "exactly one frame per request";
}

TEST_F(Simulator, CommandsSwitchRelaysAndAnswerWithOutputFrames) {
    FrameCheck r = checkStatusFrame(exchange(command(kFunctionOn, 7, 0)));
    EXPECT_EQ(r.verdict, FrameVerdict::Outputs);
    EXPECT_TRUE(r.active(7));
    EXPECT_TRUE(sim.output(7));

    r = checkStatusFrame(exchange(OutputState));
    EXPECT_EQ(r.verdict, FrameVerdict::Outputs);
    EXPECT_TRUE(r.active(7));

    r = checkStatusFrame(exchange(command(kFunctionOff, 7, 0)));
    EXPECT_EQ(r.verdict, FrameVerdict::Outputs);
    EXPECT_FALSE(r.active(7));
    EXPECT_EQ(checkStatusFrame(exchange(Poll)).verdict, FrameVerdict::Inputs);
}

TEST_F(Simulator, PulseFallsBackAndTheNextPollReportsIt) {
    // 25 ms: the shortest pulse the time field can carry.
    FrameCheck r = checkStatusFrame(exchange(command(kFunctionPulse, 3, 25)));
    EXPECT_TRUE(r.active(3));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sim.output(3); }, 1000));

    r = checkStatusFrame(exchange(Poll));
    EXPECT_EQ(r.verdict, FrameVerdict::Outputs) << "a relay changed since the last output frame";
    EXPECT_FALSE(r.active(3));
    EXPECT_EQ(checkStatusFrame(exchange(Poll)).verdict, FrameVerdict::Inputs);
}

TEST_F(Simulator, PulseTimeIsTheFieldTimes25MsOnAPreciseTimer) {
    // A coarse timer lets a 1 s pulse end anywhere from 950 ms to 1050 ms.
    struct Case {
        char field[4];
        int ms;
    } const cases[] = {{"001", 25}, {"004", 100}, {"040", 1000}, {"999", 24975}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_TRUE(checkStatusFrame(exchange(pulseCommand(9, c.field))).active(9));
        const QTimer& timer = sim.pulseTimer(9);
        EXPECT_TRUE(timer.isActive());
        EXPECT_TRUE(timer.isSingleShot());
        EXPECT_EQ(timer.timerType(), Qt::PreciseTimer);
        EXPECT_EQ(timer.interval(), c.ms);

        sim.finishPulse(9);  // the time is up
        EXPECT_FALSE(sim.output(9));
        EXPECT_FALSE(timer.isActive());
        const FrameCheck r = checkStatusFrame(exchange(Poll));
        EXPECT_EQ(r.verdict, FrameVerdict::Outputs);
        EXPECT_FALSE(r.active(9));
    }
}

TEST_F(Simulator, ARealPulseNeverEndsBeforeItsTime) {
    // Field 004: 100 ms. Only the lower bound is checked, as how late a timer fires depends on
    // how loaded the machine is. Windows timers count whole milliseconds against a finer
    // clock, and the pulse's start is seen a little after its timer started: up to a
    // millisecond short is still the full pulse.
    QElapsedTimer clock;
    qint64 onAt = -1;
    qint64 offAt = -1;
    QEventLoop loop;
    QObject::connect(&sim, &DeviceSimulator::noticed, &loop, [&] {
        if (sim.output(10) && onAt < 0) {
            onAt = clock.nsecsElapsed();
        } else if (!sim.output(10) && onAt >= 0 && offAt < 0) {
            offAt = clock.nsecsElapsed();
            loop.quit();
        }
    });
    clock.start();
    client.write(pulseCommand(10, "004"));
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);  // a deadline, not a wait
    loop.exec();
    ASSERT_GE(onAt, 0);
    ASSERT_GE(offAt, 0) << "the pulse did not end by itself";
    EXPECT_GE(offAt - onAt, 99'000'000) << double(offAt - onAt) / 1e6 << " ms";
}

TEST_F(Simulator, SwitchingOnDuringAPulseKeepsTheRelayOn) {
    exchange(command(kFunctionPulse, 4, 25));
    exchange(command(kFunctionOn, 4, 0));
    QTest::qWait(60);  // past the end of the pulse
    EXPECT_TRUE(sim.output(4));
}

TEST_F(Simulator, WrongSerialIsFlaggedAndTheCommandNotCarriedOut) {
    const FrameCheck r = checkStatusFrame(exchange(command(kFunctionOn, 5, 0, u"99999")));
    EXPECT_EQ(r.verdict, FrameVerdict::SerialError);
    EXPECT_FALSE(sim.output(5));
    EXPECT_EQ(checkStatusFrame(exchange(Poll)).verdict, FrameVerdict::Inputs);
}

TEST_F(Simulator, SkipsJunkAndMalformedRequests) {
    // Junk, a "<" with nothing behind it, a command for function 15: all dropped; the poll
    // right behind them, delivered in two pieces, gets the only answer.
    client.write("junk<" + command(kFunctionOn, 1, 0).replace("03012", "03015") + Poll.left(10));
    QTest::qWait(20);
    EXPECT_EQ(checkStatusFrame(exchange(Poll.mid(10))).verdict, FrameVerdict::Inputs);
    EXPECT_TRUE(rest().isEmpty());
}

TEST_F(Simulator, ABurstOfRequestsIsAnsweredInFull) {
    // More requests in one write than the simulator reads at a time: the rest must still be
    // read and answered, not left in the socket.
    constexpr int Polls = 1000;
    static_assert(Polls * kRequestFrameSize > DeviceSimulator::ReadSlice);
    QByteArray burst;
    for (int i = 0; i < Polls; ++i)
        burst += Poll;
    client.write(burst + command(kFunctionOn, 6, 0));
    const qsizetype expected = (Polls + 1) * kStatusFrameSize;
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.bytesAvailable() >= expected; }, 2000))
        << client.bytesAvailable() << " of " << expected << " bytes";
    const QByteArray stream = client.read(expected);
    EXPECT_EQ(checkStatusFrame(stream.first(kStatusFrameSize)).verdict, FrameVerdict::Inputs);
    const FrameCheck last = checkStatusFrame(stream.last(kStatusFrameSize));
    EXPECT_EQ(last.verdict, FrameVerdict::Outputs);
    EXPECT_TRUE(last.active(6));
    EXPECT_TRUE(rest().isEmpty());
}

TEST_F(Simulator, SecondClientIsRefusedAndTheFirstKeepsWorking) {
    QTcpSocket second;
    second.connectToHost(QHostAddress::LocalHost, sim.port());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return second.state() == QAbstractSocket::UnconnectedState; }, 1000));
    EXPECT_EQ(checkStatusFrame(exchange(Poll)).verdict, FrameVerdict::Inputs);
}

TEST_F(Simulator, AClientThatHasJustLeftDoesNotBlockTheNext) {
    // Both the first client's close and the next connection wait for the simulator's event
    // loop; whichever it sees first, the next client is served (a script's short connections).
    client.disconnectFromHost();
    QTcpSocket next;
    next.connectToHost(QHostAddress::LocalHost, sim.port());
    ASSERT_TRUE(next.waitForConnected(1000));
    next.write(Poll);
    EXPECT_TRUE(QTest::qWaitFor([&] { return next.bytesAvailable() >= kStatusFrameSize; }, 1000));
    EXPECT_EQ(checkStatusFrame(next.read(kStatusFrameSize)).verdict, FrameVerdict::Inputs);
}

TEST_F(Simulator, FaultsThatSpoilTheFrame) {
    struct Case {
        Fault fault;
        FrameVerdict expected;
        QByteArray before;  // bytes ahead of the frame
    } const cases[] = {
        {Fault::Stray, FrameVerdict::Inputs, DeviceSimulator::StrayBytes},
        {Fault::WrongModel, FrameVerdict::WrongModel, {}},
        {Fault::BadEnd, FrameVerdict::Dropped, {}},
        {Fault::SerialError, FrameVerdict::SerialError, {}},
    };
    const QByteArray plain = exchange(Poll);
    for (const Case& c : cases) {
        SCOPED_TRACE(DeviceSimulator::faultName(c.fault).toStdString());
        sim.setFault(c.fault, true);
        const QByteArray answer = exchange(Poll, c.before.size() + kStatusFrameSize);
        EXPECT_TRUE(answer.startsWith(c.before));
        EXPECT_EQ(checkStatusFrame(answer.mid(c.before.size())).verdict, c.expected);
        sim.setFault(c.fault, false);
        EXPECT_EQ(exchange(Poll), plain) << "back to plain frames";
    }
}

TEST_F(Simulator, SilenceAnswersNothingButStillSwitches) {
    sim.setFault(Fault::Silence, true);
    client.write(command(kFunctionOn, 2, 0));
    EXPECT_TRUE(rest().isEmpty());
    EXPECT_TRUE(sim.output(2));
    sim.setFault(Fault::Silence, false);
    EXPECT_EQ(checkStatusFrame(exchange(Poll)).verdict, FrameVerdict::Outputs);
}

TEST_F(Simulator, IgnoreAnswersCommandsWithoutCarryingThemOut) {
    sim.setFault(Fault::Ignore, true);
    for (const QByteArray& request :
         {command(kFunctionOn, 4, 0), command(kFunctionPulse, 5, 500)}) {
        const FrameCheck r = checkStatusFrame(exchange(request));
        EXPECT_EQ(r.verdict, FrameVerdict::Outputs) << "still answered";
        EXPECT_FALSE(r.active(4) || r.active(5));
    }
    EXPECT_EQ(sim.outputs(), 0);
    EXPECT_FALSE(sim.pulseTimer(5).isActive());
    sim.setFault(Fault::Ignore, false);
    EXPECT_TRUE(checkStatusFrame(exchange(command(kFunctionOn, 4, 0))).active(4));
}

TEST_F(Simulator, StallStopsInTheMiddleOfAFrame) {
    sim.setFault(Fault::Stall, true);
    const QByteArray part = exchange(Poll, DeviceSimulator::StallBytes);
    EXPECT_EQ(part, QByteArray("<EQUIVKOR3"));
    client.write(Poll);
    EXPECT_TRUE(rest().isEmpty());
    sim.setFault(Fault::Stall, false);
    EXPECT_EQ(checkStatusFrame(exchange(Poll)).verdict, FrameVerdict::Inputs);
}

TEST_F(Simulator, FloodSendsWholeFramesUnaskedAndStaysBounded) {
    // The client stops taking bytes, so the socket buffers fill and the simulator must stop
    // queueing.
    client.setReadBufferSize(qint64{64} * 1024);
    sim.setFault(Fault::Flood, true);
    QTest::qWait(100);
    EXPECT_LE(sim.pendingBytes(), DeviceSimulator::FloodBacklog + 64 * kStatusFrameSize);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return client.bytesAvailable() >= 20 * kStatusFrameSize; }, 1000));
    const QByteArray stream = client.read(20 * kStatusFrameSize);
    ASSERT_EQ(stream.size(), 20 * kStatusFrameSize);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(checkStatusFrame(stream.mid(i * kStatusFrameSize, kStatusFrameSize)).verdict,
                  FrameVerdict::Inputs);
}

// The backlog only fills where the kernel's socket buffers fill after a few kilobytes; under
// Winsock (as Wine runs it) the small receive buffer set here does not stop the answers.
#ifndef Q_OS_WIN
TEST_F(Simulator, AClientThatNeverReadsCannotMakeItQueueWithoutEnd) {
    // The client's socket stops taking bytes, so the kernel buffers fill and every further
    // answer would wait in the simulator's socket, for ever, for a client that does not read.
    // Connected again with a small kernel receive buffer, set before connecting, so that the
    // buffers between the two fill after kilobytes rather than megabytes of answers.
    client.abort();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sim.hasClient(); }, 1000));
    const qintptr fd = RawSocket::connectLoopback(sim.port(), 4 * 1024);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(client.setSocketDescriptor(fd));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim.hasClient(); }, 1000));
    client.setReadBufferSize(qint64{4} * 1024);
    QTcpSocket* served = sim.findChild<QTcpSocket*>();
    ASSERT_NE(served, nullptr);
    served->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 4 * 1024);
    const qint64 bound = DeviceSimulator::FloodBacklog + kStatusFrameSize;
    QByteArray polls;
    for (int i = 0; i < 500; ++i)
        polls += Poll;
    qint64 worst = 0;
    const auto pump = [&] {
        QTest::qWait(1);
        worst = std::max(worst, sim.pendingBytes());
    };

    // Poll until answers stop leaving: the buffers between the two are full ...
    const auto stuck = [&] {
        if (sim.pendingBytes() < DeviceSimulator::FloodBacklog)
            return false;
        // Time for the kernel to take them, if it still can (past a delayed acknowledgement).
        for (QDeadlineTimer quiet(50); !quiet.hasExpired();)
            pump();
        return sim.pendingBytes() >= DeviceSimulator::FloodBacklog;
    };
    QDeadlineTimer deadline(2000);
    while (!stuck() && !deadline.hasExpired()) {
        if (client.bytesToWrite() == 0)
            client.write(polls);
        pump();
    }
    ASSERT_GE(sim.pendingBytes(), DeviceSimulator::FloodBacklog) << "the backlog never filled";
    // ... then 2000 polls more, and a command behind them: once the relay is on, every poll
    // ahead of it has been dealt with.
    for (int i = 0; i < 4; ++i)
        client.write(polls);
    client.write(command(kFunctionOn, 5, 0));
    deadline.setRemainingTime(2000);
    while (!sim.output(5) && !deadline.hasExpired())
        pump();
    ASSERT_TRUE(sim.output(5));
    EXPECT_LE(worst, bound);
    EXPECT_LE(sim.pendingBytes(), bound);

    // Reading again, the client finds only whole frames, and then the answer to a new request.
    client.setReadBufferSize(0);
    QByteArray stream;
    deadline.setRemainingTime(2000);
    while (sim.pendingBytes() > 0 && !deadline.hasExpired()) {
        pump();
        stream += client.readAll();
    }
    // Output 8 is on in no frame before this command's answer.
    client.write(command(kFunctionOn, 8, 0));
    const auto answered = [&] {
        return stream.size() % kStatusFrameSize == 0 && !stream.isEmpty() &&
               checkStatusFrame(stream.right(kStatusFrameSize)).active(8);
    };
    while (!answered() && !deadline.hasExpired()) {
        pump();
        stream += client.readAll();
    }
    ASSERT_TRUE(answered());
    for (qsizetype at = 0; at < stream.size(); at += kStatusFrameSize) {
        const FrameVerdict v = checkStatusFrame(stream.mid(at, kStatusFrameSize)).verdict;
        ASSERT_TRUE(v == FrameVerdict::Inputs || v == FrameVerdict::Outputs) << "frame at " << at;
    }
}
#endif  // the kernel fills its socket buffers

// A flood towards a connection the simulator is closing stops there: the closing socket takes
// no more bytes, and a batch it refuses is not offered again and again, which held the
// simulator's thread for good.
// The client reads a bounded buffer at a time, as the panel does. Reading without bound, it
// would find the flood ready at every turn, and Qt's Windows event loop, which runs until no
// message is left, would never come back to the test.
TEST_F(Simulator, AFloodEndsWithTheConnectionItFeeds) {
    client.setReadBufferSize(64 * 1024);
    sim.setFault(Fault::Flood, true);
    QTest::qWait(20);  // the client's buffer fills, more waits in the simulator's socket
    sim.setFault(Fault::Close, true);
    client.write(Poll);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            client.readAll();
            return !sim.hasClient();
        },
        2000));
}

TEST_F(Simulator, CloseDropsTheConnectionOnTheNextRequest) {
    sim.setFault(Fault::Close, true);
    client.write(Poll);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return client.state() == QAbstractSocket::UnconnectedState; }, 1000));
    EXPECT_TRUE(client.readAll().isEmpty());
    EXPECT_FALSE(sim.hasClient());
}
