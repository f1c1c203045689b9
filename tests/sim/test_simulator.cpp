#include <gtest/gtest.h>

#include <qtestsupport_core.h>
#include <QTcpSocket>

#include "sim/DeviceSimulator.h"
#include "link/Frames.h"

namespace {

using Fault = DeviceSimulator::Fault;

const QByteArray Poll = Monta_Pedido_Status(u"00001").toByteArray();
const QByteArray OutputState = Monta_Pedido_Saidas(u"00001").toByteArray();

QByteArray command(QStringView function, int output, int timeMs, QStringView serial = u"00001") {
    return Monta_Quadro_Comando(function, output, timeMs, serial).toByteArray();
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
    QByteArray exchange(const QByteArray& request, qsizetype count = Tamanho_Quadro_Status) {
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
    const Resultado_Quadro r = Verifica_Quadro(frame);
    EXPECT_EQ(r.veredito, Veredito::Entradas);
    EXPECT_TRUE(r.ativo(1) && r.ativo(16) && !r.ativo(2));
    EXPECT_TRUE(rest().isEmpty()) << "exactly one frame per request";
}

TEST_F(Simulator, CommandsSwitchRelaysAndAnswerWithOutputFrames) {
    Resultado_Quadro r = Verifica_Quadro(exchange(command(Funcao_Liga, 7, 0)));
    EXPECT_EQ(r.veredito, Veredito::Saidas);
    EXPECT_TRUE(r.ativo(7));
    EXPECT_TRUE(sim.output(7));

    r = Verifica_Quadro(exchange(OutputState));
    EXPECT_EQ(r.veredito, Veredito::Saidas);
    EXPECT_TRUE(r.ativo(7));

    r = Verifica_Quadro(exchange(command(Funcao_Desliga, 7, 0)));
    EXPECT_EQ(r.veredito, Veredito::Saidas);
    EXPECT_FALSE(r.ativo(7));
    EXPECT_EQ(Verifica_Quadro(exchange(Poll)).veredito, Veredito::Entradas);
}

TEST_F(Simulator, PulseFallsBackAndTheNextPollReportsIt) {
    // 25 ms: the shortest pulse the time field can carry.
    Resultado_Quadro r = Verifica_Quadro(exchange(command(Funcao_Pulsa, 3, 25)));
    EXPECT_TRUE(r.ativo(3));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sim.output(3); }, 1000));

    r = Verifica_Quadro(exchange(Poll));
    EXPECT_EQ(r.veredito, Veredito::Saidas) << "a relay changed since the last output frame";
    EXPECT_FALSE(r.ativo(3));
    EXPECT_EQ(Verifica_Quadro(exchange(Poll)).veredito, Veredito::Entradas);
}

TEST_F(Simulator, SwitchingOnDuringAPulseKeepsTheRelayOn) {
    exchange(command(Funcao_Pulsa, 4, 25));
    exchange(command(Funcao_Liga, 4, 0));
    QTest::qWait(60);  // past the end of the pulse
    EXPECT_TRUE(sim.output(4));
}

TEST_F(Simulator, WrongSerialIsFlaggedAndTheCommandNotCarriedOut) {
    const Resultado_Quadro r = Verifica_Quadro(exchange(command(Funcao_Liga, 5, 0, u"99999")));
    EXPECT_EQ(r.veredito, Veredito::Erro_Serie);
    EXPECT_FALSE(sim.output(5));
    EXPECT_EQ(Verifica_Quadro(exchange(Poll)).veredito, Veredito::Entradas);
}

TEST_F(Simulator, SkipsJunkAndMalformedRequests) {
    // Junk, a "<" with nothing behind it, a command for function 15: all dropped; the poll
    // right behind them, delivered in two pieces, gets the only answer.
    client.write("junk<" + command(Funcao_Liga, 1, 0).replace("03012", "03015") + Poll.left(10));
    QTest::qWait(20);
    EXPECT_EQ(Verifica_Quadro(exchange(Poll.mid(10))).veredito, Veredito::Entradas);
    EXPECT_TRUE(rest().isEmpty());
}

TEST_F(Simulator, SecondClientIsRefusedAndTheFirstKeepsWorking) {
    QTcpSocket second;
    second.connectToHost(QHostAddress::LocalHost, sim.port());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return second.state() == QAbstractSocket::UnconnectedState; }, 1000));
    EXPECT_EQ(Verifica_Quadro(exchange(Poll)).veredito, Veredito::Entradas);
}

TEST_F(Simulator, FaultsThatSpoilTheFrame) {
    struct Case {
        Fault fault;
        Veredito expected;
        QByteArray before;  // bytes ahead of the frame
    } const cases[] = {
        {Fault::Stray, Veredito::Entradas, DeviceSimulator::StrayBytes},
        {Fault::WrongModel, Veredito::Modelo_Invalido, {}},
        {Fault::BadEnd, Veredito::Descartado, {}},
        {Fault::SerialError, Veredito::Erro_Serie, {}},
    };
    const QByteArray plain = exchange(Poll);
    for (const Case& c : cases) {
        SCOPED_TRACE(DeviceSimulator::faultName(c.fault).toStdString());
        sim.setFault(c.fault, true);
        const QByteArray answer = exchange(Poll, c.before.size() + Tamanho_Quadro_Status);
        EXPECT_TRUE(answer.startsWith(c.before));
        EXPECT_EQ(Verifica_Quadro(answer.mid(c.before.size())).veredito, c.expected);
        sim.setFault(c.fault, false);
        EXPECT_EQ(exchange(Poll), plain) << "back to plain frames";
    }
}

TEST_F(Simulator, SilenceAnswersNothingButStillSwitches) {
    sim.setFault(Fault::Silence, true);
    client.write(command(Funcao_Liga, 2, 0));
    EXPECT_TRUE(rest().isEmpty());
    EXPECT_TRUE(sim.output(2));
    sim.setFault(Fault::Silence, false);
    EXPECT_EQ(Verifica_Quadro(exchange(Poll)).veredito, Veredito::Saidas);
}

TEST_F(Simulator, StallStopsInTheMiddleOfAFrame) {
    sim.setFault(Fault::Stall, true);
    const QByteArray part = exchange(Poll, DeviceSimulator::StallBytes);
    EXPECT_EQ(part, QByteArray("<EQUIVKOR3"));
    client.write(Poll);
    EXPECT_TRUE(rest().isEmpty());
    sim.setFault(Fault::Stall, false);
    EXPECT_EQ(Verifica_Quadro(exchange(Poll)).veredito, Veredito::Entradas);
}

TEST_F(Simulator, FloodSendsWholeFramesUnaskedAndStaysBounded) {
    // The client stops taking bytes, so the socket buffers fill and the simulator must stop
    // queueing.
    client.setReadBufferSize(64 * 1024);
    sim.setFault(Fault::Flood, true);
    QTest::qWait(100);
    EXPECT_LE(sim.pendingBytes(), DeviceSimulator::FloodBacklog + 64 * Tamanho_Quadro_Status);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return client.bytesAvailable() >= 20 * Tamanho_Quadro_Status; }, 1000));
    const QByteArray stream = client.read(20 * Tamanho_Quadro_Status);
    ASSERT_EQ(stream.size(), 20 * Tamanho_Quadro_Status);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(
            Verifica_Quadro(stream.mid(i * Tamanho_Quadro_Status, Tamanho_Quadro_Status)).veredito,
            Veredito::Entradas);
}

TEST_F(Simulator, CloseDropsTheConnectionOnTheNextRequest) {
    sim.setFault(Fault::Close, true);
    client.write(Poll);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return client.state() == QAbstractSocket::UnconnectedState; }, 1000));
    EXPECT_TRUE(client.readAll().isEmpty());
    EXPECT_FALSE(sim.hasClient());
}
