#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>
#include <array>

#include "registry/Channels.h"

// The frames on the device link: the three requests the panel sends (command, status poll,
// output-state request) and the 35-byte status frame the device answers with. Pure functions;
// nothing here touches a socket, and neither building nor checking allocates.

// --- Frames the panel sends -------------------------------------------------------------------

// Length of every request with the five-character serial that saving a site guarantees.
inline constexpr qsizetype Tamanho_Quadro_Pedido = 26;

// Function codes of the command frame (the `Funcao` texts).
inline constexpr QStringView Funcao_Liga = u"12";
inline constexpr QStringView Funcao_Desliga = u"13";
inline constexpr QStringView Funcao_Pulsa = u"14";

// The longest pulse the three-digit time field can carry, in 25 ms units.
inline constexpr int Tempo_Pulso_Max = 999;

// One request, held inline. Empty (valido() false) when the arguments cannot make a frame;
// sending an empty Quadro writes nothing.
struct Quadro {
    // The serial is sent verbatim, so a request is 21 bytes plus the serial's length; a serial
    // longer than this is refused rather than cut, since a cut serial would address another
    // device.
    static constexpr qsizetype Serie_Max = 32;
    static constexpr qsizetype Capacidade = 21 + Serie_Max;

    // Only the first `tamanho` bytes are meaningful; the rest is left as it was.
    std::array<char, Capacidade> dados;
    qsizetype tamanho = 0;

    bool valido() const { return tamanho > 0; }
    QByteArrayView bytes() const { return QByteArrayView(dados.data(), tamanho); }
    QByteArray toByteArray() const { return QByteArray(dados.data(), tamanho); }
};

// Pulse length in the frame's 25 ms units: milliseconds / 25 truncated toward zero
// (110 -> 4, 124 -> 4, 125 -> 5, 4000 -> 160), held to 0 .. Tempo_Pulso_Max so that the
// three-digit field is never overrun by a negative or a huge value from a foreign database.
int Unidades_Pulso(int tempoMs);

// Command frame: "<QUIVKOR030" + funcao + output as two digits + time field + "00" + serial +
// ">". The time field is Unidades_Pulso(tempoMs) for Funcao_Pulsa and "000" for the others.
// Empty when funcao is not one of the three codes, the output is not 1 .. 16 or the serial is
// longer than Quadro::Serie_Max. Serial characters outside Latin-1 are sent as '?'.
Quadro Monta_Quadro_Comando(QStringView funcao, int saida, int tempoMs, QStringView numeroSerie);

// Status poll: "<QUIVKOR900000000000" + serial + ">".
Quadro Monta_Pedido_Status(QStringView numeroSerie);

// Output-state request: "<QUIVKOR030100000000" + serial + ">".
Quadro Monta_Pedido_Saidas(QStringView numeroSerie);

// --- The status frame the device sends --------------------------------------------------------

inline constexpr qsizetype Tamanho_Quadro_Status = 35;

// Byte offsets in the status frame. Channel n (1 .. 16) is at Pos_Canais + n - 1.
inline constexpr qsizetype Pos_Inicio = 0;
inline constexpr qsizetype Pos_Tipo = 1;
inline constexpr qsizetype Pos_Modelo = 9;
inline constexpr qsizetype Pos_Canais = 11;
inline constexpr qsizetype Pos_Erro_Serie = 28;
inline constexpr qsizetype Pos_Fim = 34;

inline constexpr char Tipo_Entradas = 'E';
inline constexpr char Tipo_Saidas = 'S';
inline constexpr char Modelo_Suportado = '3';

// What the receiver must do with a status frame, in the order the checks are made.
enum class Veredito {
    Erro_Serie,       // offset 28 is "1": the device refused our serial number
    Modelo_Invalido,  // offset 9 is not "3": not a QUIV-16E
    Descartado,       // not "<" at 0 or not ">" at 34 (or not 35 bytes at all): drop it
    Entradas,         // kind "E": canais are the raw input states
    Saidas,           // kind "S": canais are the relay states
    Sem_Estados,      // any other kind: a valid frame without states
};

struct Resultado_Quadro {
    Veredito veredito = Veredito::Descartado;
    // canais[n - 1] is channel n, true for the byte "1". Filled for every 35-byte frame, but
    // meaningful only for Entradas and Saidas.
    std::array<bool, kCanais> canais{};

    bool ativo(int n) const { return canais[n - 1]; }
};

// Checks a status frame: serial-number error first, then the model code, then the end bytes,
// then the kind. A view that is not exactly 35 bytes long is Descartado.
Resultado_Quadro Verifica_Quadro(QByteArrayView quadro);
