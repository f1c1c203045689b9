#pragma once

#include <QByteArrayList>
#include <QString>
#include <cstddef>
#include <cstdint>

// What every fuzz target shares: the Qt application the sockets and timers need, the way an
// input becomes a command line, and the stop on a broken invariant.
namespace fuzz {

// A QCoreApplication for the life of the process; call from LLVMFuzzerInitialize.
void startApplication(int* argc, char*** argv);

// The input as a command line: arguments separated by NUL bytes, which no real argument can
// hold. An empty input is no argument at all.
QByteArrayList splitArguments(const std::uint8_t* data, std::size_t size);

// Stops the run as a crash when `holds` is false, saying which invariant broke; libFuzzer
// keeps the input that did it.
void expect(bool holds, const char* invariant, const QString& detail = {});

}  // namespace fuzz
