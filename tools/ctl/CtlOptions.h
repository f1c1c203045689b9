#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "link/CurrentSite.h"
#include "registry/SiteJson.h"
#include "ui/CommandLine.h"

// Exit statuses of quiv16e-ctl: those of every program of the panel (ui/CommandLine.h), and 3.
inline constexpr int kExitDone = command_line::kSuccess;
inline constexpr int kExitFailed = command_line::kFailed;     // the device, the link, the database
inline constexpr int kExitUsage = command_line::kUsageError;  // the command line is wrong
inline constexpr int kExitUnconfirmed = 3;  // on/off not confirmed, wait timed out

// What ends a command other than success: the exit status and the message for stderr.
struct CtlFailure {
    int code = kExitFailed;
    QString message;
};

enum class CtlVerb { Status, Watch, On, Off, Pulse, Wait };

// A channel named on the command line: an input (E1..E16) or an output (S1..S16).
struct CtlChannel {
    bool input = false;
    int n = 0;
};

// A command line taken apart and checked, before anything is opened.
struct CtlCommand {
    CtlVerb verb = CtlVerb::Status;
    bool json = false;
    bool verbose = false;  // every frame sent and received on stderr
    bool force = false;    // on: a pulse output too

    // Addressing: a site of the data root's database, or a device given directly.
    QString site;      // --site: a name or "#N"; empty when --host is used
    int position = 0;  // the site's line in `quiv16e-db list`, once read
    QString host;
    int port = 0;
    QString serial;  // five characters

    QList<int> outputs;                 // on/off/pulse: outputs 1..16, in the order given
    std::optional<CtlChannel> channel;  // status: one channel only; wait: the input
    bool wantOn = true;                 // wait: the state waited for
    std::optional<int> pulseMs;         // pulse --ms
    std::optional<int> count;           // watch --count
    std::optional<qint64> forMs;        // watch --for; wait --for (60 s unless given)
    std::optional<int> replyMs;         // --timeout: the connect and each answer
    std::optional<int> intervalMs;      // --interval: between two polls of watch and wait
};

// The limit of wait unless --for gives one.
inline constexpr qint64 kDefaultWaitMs = 60'000;
// What --timeout (the connect and each answer) and --interval (between two polls) accept.
inline constexpr int kMinReplyMs = 100;
inline constexpr int kMaxReplyMs = 60'000;
inline constexpr int kMinIntervalMs = 10;
inline constexpr int kMaxIntervalMs = 60'000;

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

// What the site stores of its channels. Without --site every name is empty, every input
// normally open and no output a pulse output.
struct SiteChannels {
    ChannelArray<site_json::InputFacts> inputs;
    ChannelArray<site_json::OutputFacts> outputs;
};

// Reads the site `command.site` (resolveSite: an exact name or "#N") from the data root's
// database, read-only, into the command's host, port, serial and position and into `channels`.
// A site not found or named by several, a database that cannot be read, or a site column that
// does not convert: a failure (1), as in quiv16e-db.
void loadSite(CtlCommand& command, SiteChannels& channels);
