#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

#include "registry/Channels.h"

// The frames on the device link: the three requests the panel sends (command, status poll,
// output-state request) and the 35-byte status frame the device answers with. Pure functions;
// nothing here touches a socket, and neither building nor checking allocates.

// --- Frames the panel sends -------------------------------------------------------------------

// Every request is "<" + device tag + class + function + output + time field + "00" + serial +
// ">". These offsets are the one definition of that layout: the panel and quiv16e-ctl build
// requests with them, and the simulator reads them back with them.
inline constexpr char kDeviceTag[] = "QUIVKOR";
inline constexpr qsizetype kRequestTagOffset = 1;        // 7 bytes: kDeviceTag
inline constexpr qsizetype kRequestClassOffset = 8;      // 3 bytes: "030" or "900"
inline constexpr qsizetype kRequestFunctionOffset = 11;  // 2 bytes: a function code
inline constexpr qsizetype kRequestOutputOffset = 13;    // 2 bytes: output "01".."16", or "00"
inline constexpr qsizetype kRequestTimeOffset = 15;      // 3 bytes: pulse time in 25 ms units
inline constexpr qsizetype kRequestFillOffset = 18;      // 2 bytes: "00"
inline constexpr qsizetype kRequestSerialOffset = 20;    // the serial, then ">"

// Length of every request with the five-character serial that saving a site guarantees.
inline constexpr qsizetype kRequestFrameSize = 26;

// The class field: commands and the output-state request are "030", the status poll "900".
inline constexpr char kCommandClass[] = "030";
inline constexpr char kPollClass[] = "900";

// Function codes of the command frame (the `Funcao` texts).
inline constexpr QStringView kFunctionOn = u"12";
inline constexpr QStringView kFunctionOff = u"13";
inline constexpr QStringView kFunctionPulse = u"14";
// The function fields of the other two requests.
inline constexpr QStringView kFunctionOutputState = u"10";
inline constexpr QStringView kFunctionPoll = u"00";

// One unit of a command frame's pulse-time field, in milliseconds.
inline constexpr int kPulseUnitMs = 25;
// The longest pulse the three-digit time field can carry, in 25 ms units.
inline constexpr int kMaxPulseUnits = 999;

// One request, held inline. Empty (isValid() false) when the arguments cannot make a frame;
// sending an empty RequestFrame writes nothing.
struct RequestFrame {
    // The serial is sent verbatim, so a request is 21 bytes plus the serial's length; a serial
    // longer than this is refused rather than cut, since a cut serial would address another
    // device.
    static constexpr qsizetype kMaxSerial = 32;
    static constexpr qsizetype kCapacity = 21 + kMaxSerial;

    // Only the first `size` bytes are meaningful; the rest is left as it was.
    std::array<char, kCapacity> data;
    qsizetype size = 0;

    bool isValid() const { return size > 0; }
    QByteArrayView bytes() const { return QByteArrayView(data.data(), size); }
};

// Pulse length in the frame's 25 ms units: milliseconds / 25 truncated toward zero
// (110 -> 4, 124 -> 4, 125 -> 5, 4000 -> 160), held to 0 .. kMaxPulseUnits so that the
// three-digit field is never overrun by a negative or a huge value from a foreign database.
int pulseUnits(int tempoMs);

// Command frame: "<QUIVKOR030" + funcao + output as two digits + time field + "00" + serial +
// ">". The time field is pulseUnits(tempoMs) for kFunctionPulse and "000" for the others.
// Empty when funcao is not one of the three codes, the output is not 1 .. 16 or the serial is
// longer than RequestFrame::kMaxSerial. Serial characters outside Latin-1 are sent as '?'.
RequestFrame buildCommandFrame(QStringView funcao, int saida, int tempoMs, QStringView numeroSerie);

// Status poll: "<QUIVKOR900000000000" + serial + ">".
RequestFrame buildStatusPoll(QStringView numeroSerie);

// Output-state request: "<QUIVKOR030100000000" + serial + ">".
RequestFrame buildOutputStateRequest(QStringView numeroSerie);

// What a request asks of the device, read back from its bytes.
enum class RequestKind { StatusPoll, OutputStateRequest, Command };

struct ParsedRequest {
    RequestKind kind = RequestKind::StatusPoll;
    QStringView function;  // kFunctionOn, kFunctionOff or kFunctionPulse for a command
    int output = 0;        // 1 .. 16 for a command
    int pulseUnits = 0;    // the time field as sent, in kPulseUnitMs units
    QByteArray serial;     // the five bytes at kRequestSerialOffset

    int pulseMs() const { return pulseUnits * kPulseUnitMs; }
};

// Reads one kRequestFrameSize-byte request (a five-character serial): nullopt unless it is a
// status poll, an output-state request, or a command "12", "13" or "14" for output 01 .. 16,
// laid out exactly as the builders above write them.
std::optional<ParsedRequest> parseRequest(QByteArrayView bytes);

// Bytes as a trace shows them: printable ASCII as it is, every other byte as \xNN.
QString printableBytes(QByteArrayView bytes);

// --- The status frame the device sends --------------------------------------------------------

inline constexpr qsizetype kStatusFrameSize = 35;

// Byte offsets in the status frame. Channel n (1 .. 16) is at kChannelsOffset + n - 1.
inline constexpr qsizetype kStartOffset = 0;
inline constexpr qsizetype kKindOffset = 1;
inline constexpr qsizetype kModelOffset = 9;
inline constexpr qsizetype kChannelsOffset = 11;
inline constexpr qsizetype kSerialErrorOffset = 28;
inline constexpr qsizetype kEndOffset = 34;

inline constexpr char kInputsKind = 'E';
inline constexpr char kOutputsKind = 'S';
inline constexpr char kSupportedModel = '3';

// What the receiver must do with a status frame, in the order the checks are made.
enum class FrameVerdict {
    SerialError,  // offset 28 is "1": the device refused our serial number
    WrongModel,   // offset 9 is not "3": not a QUIV-16E
    Dropped,      // not "<" at 0 or not ">" at 34 (or not 35 bytes at all): drop it
    Inputs,       // kind "E": channels are the raw input states
    Outputs,      // kind "S": channels are the relay states
    NoStates,     // any other kind: a valid frame without states
};

struct FrameCheck {
    FrameVerdict verdict = FrameVerdict::Dropped;
    // channels[n - 1] is channel n, true for the byte "1". Filled for every 35-byte frame, but
    // meaningful only for Inputs and Outputs.
    std::array<bool, kChannels> channels{};

    bool active(int n) const { return channels[n - 1]; }
};

// Checks a status frame: serial-number error first, then the model code, then the end bytes,
// then the kind. A view that is not exactly 35 bytes long is Dropped.
FrameCheck checkStatusFrame(QByteArrayView frame);
