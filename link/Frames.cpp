#include "link/Frames.h"

#include <algorithm>
#include <cstring>

namespace {

// The 20 bytes before the serial, and the closing ">", are fixed for each kind of request; only
// the command frame fills some of them in.
constexpr qsizetype kHeaderSize = 20;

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

// Writes the request into `quadro` in place. Callers build into the object they return, so the
// bytes are written once where the caller wants them rather than copied out of a temporary.
void writeRequest(RequestFrame& quadro, const char (&cabecalho)[kHeaderSize + 1],
                  QStringView numeroSerie) {
    quadro.size = 0;
    if (numeroSerie.size() > RequestFrame::kMaxSerial)
        return;
    char* p = quadro.data.data();
    std::memcpy(p, cabecalho, kHeaderSize);
    p += kHeaderSize;
    // One byte per character, as the link carries them; a character without a Latin-1 byte
    // cannot be sent as itself.
    for (const QChar c : numeroSerie) {
        const char byte = c.toLatin1();
        *p++ = (byte == 0 && c.unicode() != 0) ? '?' : byte;
    }
    *p++ = '>';
    quadro.size = p - quadro.data.data();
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
    if (!conhecida || saida < 1 || saida > kChannels)
        return quadro;
    // Tag, "030", then function, output, time and "00", filled in below.
    writeRequest(quadro, "<QUIVKOR030000000000", numeroSerie);
    if (!quadro.isValid())
        return quadro;
    char* p = quadro.data.data();
    p[11] = '1';
    p[12] = char(funcao[1].unicode());
    writeTwoDigits(p + 13, saida);
    writeThreeDigits(p + 15, funcao[1] == u'4' ? pulseUnits(tempoMs) : 0);
    return quadro;
}

RequestFrame buildStatusPoll(QStringView numeroSerie) {
    RequestFrame quadro;
    writeRequest(quadro, "<QUIVKOR900000000000", numeroSerie);
    return quadro;
}

RequestFrame buildOutputStateRequest(QStringView numeroSerie) {
    RequestFrame quadro;
    writeRequest(quadro, "<QUIVKOR030100000000", numeroSerie);
    return quadro;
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
