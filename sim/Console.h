#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

#include "sim/DeviceSimulator.h"

// The simulator's operator commands, typed on standard input or played from a script:
//   in <1-16> on|off|toggle     set an input
//   fault <name> on|off         switch a fault (names: DeviceSimulator::faultName)
//   show                        inputs, outputs, faults and client
//   help                        the list of commands
//   quit                        end the simulator
struct SimCommand {
    enum class Kind { Input, Fault, Show, Help, Quit };
    enum class Action { On, Off, Toggle };
    Kind kind = Kind::Help;
    int input = 0;
    Action action = Action::On;
    DeviceSimulator::Fault fault = DeviceSimulator::Fault::Silence;
};

// nullopt with a Portuguese message in *error when the line is not a command.
std::optional<SimCommand> parseCommand(QStringView line, QString* error);

// Carries out the command and returns the text to show the operator (Quit only answers; the
// caller ends the program).
QString runCommand(DeviceSimulator& sim, const SimCommand& command);

// One line "<ms> <command>" of a script: the command runs <ms> milliseconds after the start.
struct ScriptStep {
    int atMs = 0;
    SimCommand command;
    QString text;  // the command as written, for the log
};

// Parses a whole script. Blank lines and lines starting with "#" are ignored. Steps come back
// in time order (lines with the same time keep their order). nullopt with a message naming the
// line when a line is not understood.
std::optional<QList<ScriptStep>> parseScript(const QString& text, QString* error);
