/*
 * Tests the simulator's text console. parseCommand turns one line into a SimCommand, or fills the
 * error with a message. runCommand applies a command to a DeviceSimulator and returns its reply.
 * parseScript turns timed lines into steps sorted by their millisecond time, and its error names
 * the script line along with the command's own message.
 */
#include <gtest/gtest.h>

#include "sim/Console.h"

TEST(SimConsole, BadLinesGetAPortugueseMessage) {
    // An input outside 1 to 16 names the bad number, malformed arguments print the usage line, and
    // an unknown fault lists every fault name. Blanks around the last line are trimmed before the
    // unknown command is named.
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"in 17 on", "Entrada inválida: 17 (use 1 a 16)"},
        {"in 0 off", "Entrada inválida: 0 (use 1 a 16)"},
        {"in x on", "Use: in <1-16> on|off|toggle"},
        {"in 5 maybe", "Use: in <1-16> on|off|toggle"},
        {"fault fire on",
         "Falha desconhecida: fire (falhas: silence, stall, stray, model, end, "
         "serial, flood, close, ignore, junk)"},
        {"fault flood",
         "Use: fault <nome> on|off (falhas: silence, stall, stray, model, end, "
         "serial, flood, close, ignore, junk)"},
        {"  dance  ", "Comando desconhecido: dance (digite help)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        QString error;
        // On failure parseCommand returns an empty optional and writes the message through the
        // pointer.
        EXPECT_FALSE(parseCommand(QString::fromUtf8(c.line), &error));
        EXPECT_EQ(error, QString::fromUtf8(c.message));
    }
}

TEST(SimConsole, CommandsChangeTheSimulator) {
    DeviceSimulator sim;
    // Fails the test when a line does not parse, and then returns an empty reply instead of
    // running anything.
    const auto run = [&](const char* line) {
        QString error;
        const std::optional<SimCommand> command = parseCommand(QString::fromLatin1(line), &error);
        EXPECT_TRUE(command) << line << ": " << error.toStdString();
        return command ? runCommand(sim, *command) : QString();
    };
    EXPECT_EQ(run("in 5 on"), QStringLiteral("Entrada 5 ligada"));
    run("in 16 toggle");
    run("in 5 toggle");
    // Input 5 toggled back off leaves only input 16 on, which is bit 15: 0x8000.
    EXPECT_EQ(sim.inputs(), 0x8000);
    run("fault stall on");
    EXPECT_TRUE(sim.fault(DeviceSimulator::Fault::Stall));
    // Inputs are printed from 1 onwards, so input 16 is the last digit.
    EXPECT_EQ(run("show"), QStringLiteral("Entradas 1-16: 0000 0000 0000 0001\n"
                                          "Saídas   1-16: 0000 0000 0000 0000\n"
                                          "Falhas ativas: stall\n"
                                          "Cliente: nenhum"));
    // Fault names match whatever their letter case.
    run("fault STALL off");
    EXPECT_FALSE(sim.fault(DeviceSimulator::Fault::Stall));
}

TEST(SimConsole, ScriptRunsInTimeOrderAndNamesItsBadLine) {
    QString error;
    // Comment and blank lines are skipped, leaving three steps. The 500 ms step sorts first, and
    // the two 2000 ms steps keep their script order.
    const auto steps = parseScript(QStringLiteral("# porta\n"
                                                  "2000 in 1 off\n"
                                                  "\n"
                                                  "500 in 1 on\n"
                                                  "2000 fault silence on\n"),
                                   &error);
    ASSERT_TRUE(steps) << error.toStdString();
    ASSERT_EQ(steps->size(), 3);
    EXPECT_EQ((*steps)[0].text, QStringLiteral("in 1 on"));
    EXPECT_EQ((*steps)[1].text, QStringLiteral("in 1 off"));
    EXPECT_EQ((*steps)[2].atMs, 2000);

    // A line whose first word is not a number gets the format message with its line number, 2.
    EXPECT_FALSE(parseScript(QStringLiteral("100 in 1 on\nsoon in 2 on\n"), &error));
    EXPECT_EQ(error, QStringLiteral("Roteiro, linha 2: esperado \"<ms> <comando>\""));
    EXPECT_FALSE(parseScript(QStringLiteral("100 in 99 on\n"), &error));
    EXPECT_EQ(error, QStringLiteral("Roteiro, linha 1: Entrada inválida: 99 (use 1 a 16)"));
}
