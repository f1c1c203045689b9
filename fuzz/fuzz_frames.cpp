// The frames: the status-frame check against an independent reading of its table, parseRequest
// against the builders (whatever it accepts is rebuilt byte for byte), and the builders against
// parseRequest (whatever they build with a five-character serial reads back the same).
#include <QByteArrayView>
#include <QString>
#include <algorithm>
#include <cstring>

#include "fuzz/FuzzSupport.h"
#include "link/Frames.h"

namespace {

using fuzz::expect;

QString hex(QByteArrayView bytes) {
    return QString::fromLatin1(bytes.toByteArray().toHex(' '));
}

// The verdict table of the status frame, read as written: the first row that applies wins.
FrameVerdict expectedVerdict(QByteArrayView q) {
    if (q.size() != kStatusFrameSize)
        return FrameVerdict::Dropped;
    if (q[28] == '1')
        return FrameVerdict::SerialError;
    if (q[9] != '3')
        return FrameVerdict::WrongModel;
    if (q[0] != '<' || q[34] != '>')
        return FrameVerdict::Dropped;
    if (q[1] == 'E')
        return FrameVerdict::Inputs;
    if (q[1] == 'S')
        return FrameVerdict::Outputs;
    return FrameVerdict::NoStates;
}

void checkStatus(QByteArrayView bytes) {
    const FrameCheck check = checkStatusFrame(bytes);
    expect(check.verdict == expectedVerdict(bytes), "status frame verdict", hex(bytes));
    for (int n = 1; n <= kChannels; ++n) {
        const bool on = bytes.size() == kStatusFrameSize && bytes[11 + n - 1] == '1';
        expect(check.active(n) == on, "status frame channel", hex(bytes));
    }
}

// Whatever parseRequest accepts is a request the builders make: rebuilt from what was read, it
// is the same bytes, but for the time field of an on or off command, which the device ignores
// and the builder writes as "000".
void checkParsed(QByteArrayView bytes) {
    const std::optional<ParsedRequest> parsed = parseRequest(bytes);
    if (!parsed)
        return;
    expect(bytes.size() == kRequestFrameSize && parsed->serial.size() == 5, "request size",
           hex(bytes));
    const QString serial = QString::fromLatin1(parsed->serial);
    RequestFrame rebuilt;
    QByteArray expected = bytes.toByteArray();
    switch (parsed->kind) {
        case RequestKind::StatusPoll:
            rebuilt = buildStatusPoll(serial);
            break;
        case RequestKind::OutputStateRequest:
            rebuilt = buildOutputStateRequest(serial);
            break;
        case RequestKind::Command:
            expect(isChannel(parsed->output), "command output 1..16", hex(bytes));
            expect(parsed->pulseUnits >= 0 && parsed->pulseUnits <= kMaxPulseUnits,
                   "pulse units 0..999", hex(bytes));
            rebuilt =
                buildCommandFrame(parsed->function, parsed->output, parsed->pulseMs(), serial);
            if (parsed->function != kFunctionPulse)
                expected.replace(kRequestTimeOffset, 3, "000");
            break;
    }
    expect(rebuilt.isValid() && rebuilt.bytes() == expected, "parsed request rebuilt",
           hex(bytes) + " -> " + hex(rebuilt.bytes()));
}

template <class T>
T take(QByteArrayView& bytes) {
    T value{};
    const qsizetype n = std::min<qsizetype>(sizeof value, bytes.size());
    std::memcpy(&value, bytes.data(), size_t(n));
    bytes = bytes.sliced(n);
    return value;
}

// The builders with arguments taken from the input: a function code (one of the three, or
// arbitrary text), any output, any time and any serial.
void checkBuilders(QByteArrayView bytes) {
    const auto choice = take<quint8>(bytes);
    const int saida = take<qint32>(bytes);
    const int tempoMs = take<qint32>(bytes);
    QString funcao;
    switch (choice % 4) {
        case 0:
            funcao = kFunctionOn.toString();
            break;
        case 1:
            funcao = kFunctionOff.toString();
            break;
        case 2:
            funcao = kFunctionPulse.toString();
            break;
        default:
            funcao =
                QString::fromLatin1(bytes.first(std::min<qsizetype>(choice / 4 % 4, bytes.size())));
            bytes = bytes.sliced(funcao.size());
            break;
    }
    // Latin-1 serials half of the time, so that five characters read back; otherwise UTF-8,
    // whose characters beyond Latin-1 go out as '?'.
    const QString serial = choice & 0x10 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    const bool known = funcao == kFunctionOn || funcao == kFunctionOff || funcao == kFunctionPulse;
    const bool fits = serial.size() <= RequestFrame::kMaxSerial;

    QByteArray serialBytes;
    for (const QChar c : serial)
        serialBytes += c.unicode() <= 0xFF ? char(c.unicode()) : '?';

    const RequestFrame command = buildCommandFrame(funcao, saida, tempoMs, serial);
    expect(command.isValid() == (known && isChannel(saida) && fits), "command validity",
           QStringLiteral("%1 %2 %3 %4").arg(funcao).arg(saida).arg(tempoMs).arg(serial));
    if (command.isValid()) {
        const int units = funcao == kFunctionPulse ? std::clamp(tempoMs / 25, 0, 999) : 0;
        const QByteArray expected =
            "<QUIVKOR030" + funcao.toLatin1() + QByteArray::number(saida).rightJustified(2, '0') +
            QByteArray::number(units).rightJustified(3, '0') + "00" + serialBytes + ">";
        expect(command.bytes() == expected, "command bytes",
               hex(command.bytes()) + " / " + hex(expected));
        if (serial.size() == 5) {
            const std::optional<ParsedRequest> back = parseRequest(command.bytes());
            expect(back && back->kind == RequestKind::Command && back->function == funcao &&
                       back->output == saida && back->pulseUnits == units &&
                       back->serial == serialBytes,
                   "command read back", hex(command.bytes()));
        }
    }

    const RequestFrame poll = buildStatusPoll(serial);
    const RequestFrame outputs = buildOutputStateRequest(serial);
    expect(poll.isValid() == fits && outputs.isValid() == fits, "request validity", serial);
    if (!fits)
        return;
    expect(poll.bytes() == "<QUIVKOR900000000000" + serialBytes + ">", "status poll bytes",
           hex(poll.bytes()));
    expect(outputs.bytes() == "<QUIVKOR030100000000" + serialBytes + ">",
           "output-state request bytes", hex(outputs.bytes()));
    if (serial.size() == 5) {
        const std::optional<ParsedRequest> p = parseRequest(poll.bytes());
        const std::optional<ParsedRequest> o = parseRequest(outputs.bytes());
        expect(p && p->kind == RequestKind::StatusPoll && p->serial == serialBytes,
               "status poll read back", hex(poll.bytes()));
        expect(o && o->kind == RequestKind::OutputStateRequest && o->serial == serialBytes,
               "output-state request read back", hex(outputs.bytes()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    checkStatus(bytes);
    checkParsed(bytes);
    // A frame inside a longer stream, where the receiver finds it after a '<'.
    if (const qsizetype start = bytes.indexOf('<'); start > 0)
        checkStatus(bytes.sliced(start).first(std::min(kStatusFrameSize, bytes.size() - start)));
    checkBuilders(bytes);
    return 0;
}
