/*
 * Builds the panel's requests in place, reads a request back from its fixed offsets, classifies a
 * 35-byte status frame and renders bytes for traces. Every builder goes through writeRequest,
 * which lays down the head, class, function, zeroed output, time and fill fields, the serial and
 * '>'; buildCommandFrame then overwrites the output and, for a pulse, the time digits.
 */
#include "link/Frames.h"

#include <algorithm>
#include <cstring>

namespace {

// Digits computed independently of each other rather than by repeated division, so the
// processor can work on them at once; building a command stays near the cost of a copy.
void writeTwoDigits(char* out, int value) {
    out[0] = char('0' + value / 10);
    out[1] = char('0' + value % 10);
}

// Value must be 0 .. 999; pulseUnits keeps the time field within it, so 160 writes "160".
void writeThreeDigits(char* out, int value) {
    out[0] = char('0' + value / 100);
    out[1] = char('0' + value / 10 % 10);
    out[2] = char('0' + value % 10);
}

// Writes a request into `frame` in place: the fixed head, the given class and function, output
// "00", time "000", "00", the serial and ">". Callers build into the object they return, so the
// bytes are written once where the caller wants them rather than copied out of a temporary.
void writeRequest(RequestFrame& frame, const char (&frameClass)[4], QStringView funcao,
                  QStringView numeroSerie) {
    // Cleared first, so a refused serial returns an empty, invalid frame.
    frame.size = 0;
    if (numeroSerie.size() > RequestFrame::kMaxSerial)
        return;
    char* p = frame.data.data();
    p[0] = '<';
    std::memcpy(p + kRequestTagOffset, kDeviceTag, sizeof kDeviceTag - 1);
    std::memcpy(p + kRequestClassOffset, frameClass, 3);
    // Exactly two characters are read; every caller here passes a two-character code.
    p[kRequestFunctionOffset] = char(funcao[0].unicode());
    p[kRequestFunctionOffset + 1] = char(funcao[1].unicode());
    // Seven '0' bytes fill output, time and fill (offsets 13 .. 19) in one copy.
    std::memcpy(p + kRequestOutputOffset, "0000000", kRequestSerialOffset - kRequestOutputOffset);
    p += kRequestSerialOffset;
    // One byte per character, as the link carries them; a character without a Latin-1 byte
    // cannot be sent as itself.
    for (const QChar c : numeroSerie) {
        // toLatin1 yields 0 both for NUL and for a character it cannot map; the check below tells
        // them apart by the code point.
        const char byte = c.toLatin1();
        *p++ = (byte == 0 && c.unicode() != 0) ? '?' : byte;
    }
    *p++ = '>';
    // 21 fixed bytes plus the serial: a five-character serial gives 26, kRequestFrameSize.
    frame.size = p - frame.data.data();
}

bool allDigits(QByteArrayView bytes) {
    for (char c : bytes) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

int number(QByteArrayView digits) {
    int value = 0;
    for (char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

bool sameText(QByteArrayView bytes, QStringView text) {
    return bytes.size() == 2 && text.size() == 2 && bytes[0] == text[0] && bytes[1] == text[1];
}

}  // namespace

int pulseUnits(int tempoMs) {
    // Division truncates toward zero, so -30 gives -1, which the clamp raises to 0.
    return std::clamp(tempoMs / kPulseUnitMs, 0, kMaxPulseUnits);
}

RequestFrame buildCommandFrame(QStringView funcao, int saida, int tempoMs,
                               QStringView numeroSerie) {
    // "12", "13" or "14", compared by character: this runs on every click.
    const bool knownFunction =
        funcao.size() == 2 && funcao[0] == u'1' && funcao[1] >= u'2' && funcao[1] <= u'4';
    RequestFrame frame;
    if (!knownFunction || !isChannel(saida))
        return frame;
    writeRequest(frame, kCommandClass, funcao, numeroSerie);
    // Only a serial over kMaxSerial makes writeRequest leave it empty here.
    if (!frame.isValid())
        return frame;
    char* p = frame.data.data();
    // Example: output 5 and a pulse of 4000 ms give "05" then "160" over the zeros; on and off
    // keep "000".
    writeTwoDigits(p + kRequestOutputOffset, saida);
    if (funcao == kFunctionPulse)
        writeThreeDigits(p + kRequestTimeOffset, pulseUnits(tempoMs));
    return frame;
}

RequestFrame buildStatusPoll(QStringView numeroSerie) {
    RequestFrame frame;
    writeRequest(frame, kPollClass, kFunctionPoll, numeroSerie);
    return frame;
}

RequestFrame buildOutputStateRequest(QStringView numeroSerie) {
    RequestFrame frame;
    writeRequest(frame, kCommandClass, kFunctionOutputState, numeroSerie);
    return frame;
}

std::optional<ParsedRequest> parseRequest(QByteArrayView bytes) {
    // The fixed size means only a five-character serial can parse.
    if (bytes.size() != kRequestFrameSize || bytes[0] != '<' ||
        bytes.sliced(kRequestTagOffset, 7) != QByteArrayView(kDeviceTag) ||
        bytes[kRequestFrameSize - 1] != '>')
        return std::nullopt;
    const QByteArrayView frameClass = bytes.sliced(kRequestClassOffset, 3);
    const QByteArrayView functionCode = bytes.sliced(kRequestFunctionOffset, 2);
    const QByteArrayView output = bytes.sliced(kRequestOutputOffset, 2);
    const QByteArrayView time = bytes.sliced(kRequestTimeOffset, 3);
    const QByteArrayView fill = bytes.sliced(kRequestFillOffset, 2);
    if (fill != "00" || !allDigits(output) || !allDigits(time))
        return std::nullopt;

    ParsedRequest request;
    // A poll or output-state request with nonzero output or time falls through: a "900" frame is
    // refused, and a "030" frame with function "10" is read as a command and refused for its
    // unknown function.
    const bool quiet = output == "00" && time == "000";
    if (frameClass == QByteArrayView(kPollClass) && sameText(functionCode, kFunctionPoll) &&
        quiet) {
        request.kind = RequestKind::StatusPoll;
    } else if (frameClass == QByteArrayView(kCommandClass) &&
               sameText(functionCode, kFunctionOutputState) && quiet) {
        request.kind = RequestKind::OutputStateRequest;
    } else if (frameClass == QByteArrayView(kCommandClass)) {
        request.kind = RequestKind::Command;
        // The stored view points at the constant, not into bytes, so it stays valid after the
        // input is gone.
        for (QStringView known : {kFunctionOn, kFunctionOff, kFunctionPulse}) {
            if (sameText(functionCode, known))
                request.function = known;
        }
        request.output = number(output);
        request.pulseUnits = number(time);
        if (request.function.isEmpty() || !isChannel(request.output))
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    request.serial = bytes.sliced(kRequestSerialOffset, 5).toByteArray();
    return request;
}

FrameCheck checkStatusFrame(QByteArrayView frame) {
    FrameCheck result;
    if (frame.size() != kStatusFrameSize)
        return result;
    const char* q = frame.data();
    // Channels are filled before any verdict, so a rejected 35-byte frame still carries them.
    for (int i = 0; i < kChannels; ++i)
        result.channels[i] = q[kChannelsOffset + i] == '1';

    // Order matters: a frame with the serial-error byte set is reported as SerialError even when
    // its end bytes are wrong.
    if (q[kSerialErrorOffset] == '1')
        result.verdict = FrameVerdict::SerialError;
    else if (q[kModelOffset] != kSupportedModel)
        result.verdict = FrameVerdict::WrongModel;
    else if (q[kStartOffset] != '<' || q[kEndOffset] != '>')
        result.verdict = FrameVerdict::Dropped;
    else if (q[kKindOffset] == kInputsKind)
        result.verdict = FrameVerdict::Inputs;
    else if (q[kKindOffset] == kOutputsKind)
        result.verdict = FrameVerdict::Outputs;
    else
        result.verdict = FrameVerdict::NoStates;
    return result;
}

QString printableBytes(QByteArrayView bytes) {
    QString text;
    for (const char c : bytes) {
        // The uchar cast keeps high bytes positive: 0xff shows as \xff, not a negative number.
        if (c >= 0x20 && c < 0x7f)
            text += QLatin1Char(c);
        else
            text += QStringLiteral("\\x%1").arg(uchar(c), 2, 16, QLatin1Char('0'));
    }
    return text;
}
