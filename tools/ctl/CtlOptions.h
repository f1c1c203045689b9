#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "link/CurrentSite.h"

// Exit statuses of quiv16e-ctl.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;       // the device or the link failed
inline constexpr int kExitUsage = 2;        // the command line is wrong
inline constexpr int kExitUnconfirmed = 3;  // on/off not confirmed, wait timed out

// What ends a command other than success: the exit status and the message for stderr.
struct CtlFailure {
    int code = kExitFailed;
    QString message;
};

enum class CtlVerb { Status, Watch, On, Off, Pulse, Wait };

// A command line taken apart and checked, before anything is opened.
struct CtlCommand {
    CtlVerb verb = CtlVerb::Status;
    bool json = false;

    // Addressing: a site of the data root's database, or a device given directly.
    QString site;  // --site NAME; empty when --host is used
    QString host;
    int port = 0;
    QString serial;  // five characters

    int channel = 0;              // on/off/pulse: output 1..16; wait: input 1..16
    bool wantOn = true;           // wait: the state waited for
    std::optional<int> pulseMs;   // pulse --ms
    std::optional<int> count;     // watch --count
    std::optional<qint64> forMs;  // watch --for
    qint64 timeoutMs = 60'000;    // wait --timeout, 60 s unless given
};

// What the help asks for instead of a command.
enum class CtlInfo { None, Help, Version };

struct ParsedCommandLine {
    CtlInfo info = CtlInfo::None;
    CtlCommand command;
};

// Takes the arguments (without the program name) apart. Throws CtlFailure with kExitUsage and
// a Portuguese message when they do not make a command.
ParsedCommandLine parseCommandLine(const QStringList& args);

// The --help text, exit statuses included.
QString usageText();

// The site's part of the device as read from the database: where it is and what its channels
// are called. Without --site every name is empty and every input normally open.
struct SiteChannels {
    ChannelArray<QString> inputNames;  // trimmed; empty when the site has none
    ChannelArray<QString> outputNames;
    ChannelArray<bool> normallyClosed;  // shown inverted, as the panel shows them
    ChannelArray<bool> pulse;           // a pulse output at the site
    ChannelArray<int> pulseMs;          // its stored pulse time
};

// Reads the site `command.site` from the data root's database, read-only, into the command's
// host, port and serial and into `channels`. An unknown site is a usage error; a database that
// cannot be read, or a site column that does not convert, a failure.
void loadSite(CtlCommand& command, SiteChannels& channels);
