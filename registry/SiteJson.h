#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include "registry/SiteStore.h"

// The one JSON vocabulary of the tools (quiv16e-db, quiv16e-ctl): every fact they report of a
// site or a channel has one key, spelt in snake_case, and one value shape. A timestamp is ISO
// 8601 with its offset from UTC ("2026-12-13T07:05:33.544+00:00").
namespace site_json {

namespace key {
inline constexpr const char* kPosition = "position";  // the site's line in `list`, from 1
inline constexpr const char* kName = "name";          // a site's or a channel's name
inline constexpr const char* kHost = "host";
inline constexpr const char* kPort = "port";
inline constexpr const char* kSerial = "serial";
inline constexpr const char* kInputs = "inputs";
inline constexpr const char* kOutputs = "outputs";
inline constexpr const char* kChannel = "channel";  // "E1".."E16", "S1".."S16"
inline constexpr const char* kOn = "on";            // as the panel shows it (NF inverted)
inline constexpr const char* kNormallyClosed = "normally_closed";
inline constexpr const char* kSound = "sound";  // the input's alert sound
inline constexpr const char* kPulse = "pulse";  // a pulse output
inline constexpr const char* kPulseMs = "pulse_ms";
inline constexpr const char* kTime = "time";
inline constexpr const char* kOk = "ok";
inline constexpr const char* kCommand = "command";
inline constexpr const char* kExit = "exit";
inline constexpr const char* kError = "error";
}  // namespace key

// What a site stores of one input and of one output; a site's blank channel name is no name.
struct InputFacts {
    QString name;
    bool normallyClosed = false;
    bool sound = false;
};
struct OutputFacts {
    QString name;
    bool pulse = false;
    int pulseMs = 0;
};
// Raise OperatorError naming the column when a stored value does not convert.
InputFacts storedInput(const SiteRow& site, int n);
OutputFacts storedOutput(const SiteRow& site, int n);

// {"channel", "name", "normally_closed", "sound"} and {"channel", "name", "pulse", "pulse_ms"}.
QJsonObject inputJson(int n, const InputFacts& input);
QJsonObject outputJson(int n, const OutputFacts& output);

// {"position", "name", "host", "port", "serial"}; a port that does not read as a number comes
// out as the text stored.
QJsonObject summaryJson(const SiteRow& site, int position);

// ISO 8601 with the offset from UTC, to the millisecond.
QString timestamp(const QDateTime& time);

}  // namespace site_json
