#include "link/Frames.h"

#include <algorithm>
#include <cstring>

namespace {

// Digits computed independently of each other rather than by repeated division, so the
// processor can work on them at once; building a command stays near the cost of a copy.
void writeTwoDigits(char* destino, int valor) {
    destino[0] = char('0' + valor / 10);
    destino[1] = char('0' + valor % 10);
}

void writeThreeDigits(char* destino, int valor) {
    destino[0] = char('0' + valor / 100);
    destino[1] = char('0' + valor / 10 % 10);
    destino[2] = char('0' + valor % 10);
}

// Writes a request into `quadro` in place: the fixed head, the given class and function, output
// "00", time "000", "00", the serial and ">". Callers build into the object they return, so the
// bytes are written once where the caller wants them rather than copied out of a temporary.
void writeRequest(RequestFrame& quadro, const char (&classe)[4], QStringView funcao,
                  QStringView numeroSerie) {
    quadro.size = 0;
    if (numeroSerie.size() > RequestFrame::kMaxSerial)
        return;
    char* p = quadro.data.data();
    p[0] = '<';
    std::memcpy(p + kRequestTagOffset, kDeviceTag, sizeof kDeviceTag - 1);
    std::memcpy(p + kRequestClassOffset, classe, 3);
    p[kRequestFunctionOffset] = char(funcao[0].unicode());
    p[kRequestFunctionOffset + 1] = char(funcao[1].unicode());
    std::memcpy(p + kRequestOutputOffset, "0000000", kRequestSerialOffset - kRequestOutputOffset);
    p += kRequestSerialOffset;
    // One byte per character, as the link carries them; a character without a Latin-1 byte
    // cannot be sent as itself.
    for (const QChar c : numeroSerie) {
        const char byte = c.toLatin1();
        *p++ = (byte == 0 && c.unicode() != 0) ? '?' : byte;
    }
    *p++ = '>';
    quadro.size = p - quadro.data.data();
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
    return std::clamp(tempoMs / kPulseUnitMs, 0, kMaxPulseUnits);
}

RequestFrame buildCommandFrame(QStringView funcao, int saida, int tempoMs,
                               QStringView numeroSerie) {
    // "12", "13" or "14", compared by character: this runs on every click.
    const bool conhecida =
        funcao.size() == 2 && funcao[0] == u'1' && funcao[1] >= u'2' && funcao[1] <= u'4';
    RequestFrame quadro;
    if (!conhecida || !isChannel(saida))
        return quadro;
    writeRequest(quadro, kCommandClass, funcao, numeroSerie);
    if (!quadro.isValid())
        return quadro;
    char* p = quadro.data.data();
    writeTwoDigits(p + kRequestOutputOffset, saida);
    if (funcao == kFunctionPulse)
        writeThreeDigits(p + kRequestTimeOffset, pulseUnits(tempoMs));
    return quadro;
}

RequestFrame buildStatusPoll(QStringView numeroSerie) {
    RequestFrame quadro;
    writeRequest(quadro, kPollClass, kFunctionPoll, numeroSerie);
    return quadro;
}

RequestFrame buildOutputStateRequest(QStringView numeroSerie) {
    RequestFrame quadro;
    writeRequest(quadro, kCommandClass, kFunctionOutputState, numeroSerie);
    return quadro;
}

std::optional<ParsedRequest> parseRequest(QByteArrayView bytes) {
    if (bytes.size() != kRequestFrameSize || bytes[0] != '<' ||
        bytes.sliced(kRequestTagOffset, 7) != QByteArrayView(kDeviceTag) ||
        bytes[kRequestFrameSize - 1] != '>')
        return std::nullopt;
    const QByteArrayView classe = bytes.sliced(kRequestClassOffset, 3);
    const QByteArrayView funcao = bytes.sliced(kRequestFunctionOffset, 2);
    const QByteArrayView saida = bytes.sliced(kRequestOutputOffset, 2);
    const QByteArrayView tempo = bytes.sliced(kRequestTimeOffset, 3);
    const QByteArrayView fill = bytes.sliced(kRequestFillOffset, 2);
    if (fill != "00" || !allDigits(saida) || !allDigits(tempo))
        return std::nullopt;

    ParsedRequest request;
    const bool quiet = saida == "00" && tempo == "000";
    if (classe == QByteArrayView(kPollClass) && sameText(funcao, kFunctionPoll) && quiet) {
        request.kind = RequestKind::StatusPoll;
    } else if (classe == QByteArrayView(kCommandClass) && sameText(funcao, kFunctionOutputState) &&
               quiet) {
        request.kind = RequestKind::OutputStateRequest;
    } else if (classe == QByteArrayView(kCommandClass)) {
        request.kind = RequestKind::Command;
        for (QStringView known : {kFunctionOn, kFunctionOff, kFunctionPulse}) {
            if (sameText(funcao, known))
                request.function = known;
        }
        request.output = number(saida);
        request.pulseUnits = number(tempo);
        if (request.function.isEmpty() || !isChannel(request.output))
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    request.serial = bytes.sliced(kRequestSerialOffset, 5).toByteArray();
    return request;
}

FrameCheck checkStatusFrame(QByteArrayView quadro) {
    FrameCheck resultado;
    if (quadro.size() != kStatusFrameSize)
        return resultado;
    const char* q = quadro.data();
    for (int i = 0; i < kChannels; ++i)
        resultado.channels[i] = q[kChannelsOffset + i] == '1';

    if (q[kSerialErrorOffset] == '1')
        resultado.verdict = FrameVerdict::SerialError;
    else if (q[kModelOffset] != kSupportedModel)
        resultado.verdict = FrameVerdict::WrongModel;
    else if (q[kStartOffset] != '<' || q[kEndOffset] != '>')
        resultado.verdict = FrameVerdict::Dropped;
    else if (q[kKindOffset] == kInputsKind)
        resultado.verdict = FrameVerdict::Inputs;
    else if (q[kKindOffset] == kOutputsKind)
        resultado.verdict = FrameVerdict::Outputs;
    else
        resultado.verdict = FrameVerdict::NoStates;
    return resultado;
}
