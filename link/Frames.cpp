#include "Frames.h"

#include <algorithm>
#include <cstring>

namespace {

// The 20 bytes before the serial, and the closing ">", are fixed for each kind of request; only
// the command frame fills some of them in.
constexpr qsizetype Tamanho_Cabecalho = 20;

void Escreve_Digitos(char* destino, int valor, int largura) {
    for (int i = largura - 1; i >= 0; --i) {
        destino[i] = char('0' + valor % 10);
        valor /= 10;
    }
}

Quadro Monta_Pedido(const char (&cabecalho)[Tamanho_Cabecalho + 1], QStringView numeroSerie) {
    Quadro quadro;
    if (numeroSerie.size() > Quadro::Serie_Max)
        return quadro;
    char* p = quadro.dados.data();
    std::memcpy(p, cabecalho, Tamanho_Cabecalho);
    p += Tamanho_Cabecalho;
    // One byte per character, as the link carries them; a character without a Latin-1 byte
    // cannot be sent as itself.
    for (const QChar c : numeroSerie) {
        const char byte = c.toLatin1();
        *p++ = (byte == 0 && c.unicode() != 0) ? '?' : byte;
    }
    *p++ = '>';
    quadro.tamanho = p - quadro.dados.data();
    return quadro;
}

}  // namespace

int Unidades_Pulso(int tempoMs) {
    return std::clamp(tempoMs / 25, 0, Tempo_Pulso_Max);
}

Quadro Monta_Quadro_Comando(QStringView funcao, int saida, int tempoMs, QStringView numeroSerie) {
    const bool conhecida =
        funcao == Funcao_Liga || funcao == Funcao_Desliga || funcao == Funcao_Pulsa;
    if (!conhecida || saida < 1 || saida > 16)
        return Quadro{};
    Quadro quadro = Monta_Pedido(
        "<QUIVKOR"
        "030"
        "00"
        "00"
        "000"
        "00",
        numeroSerie);
    if (!quadro.valido())
        return quadro;
    char* p = quadro.dados.data();
    p[11] = char(funcao[0].unicode());
    p[12] = char(funcao[1].unicode());
    Escreve_Digitos(p + 13, saida, 2);
    Escreve_Digitos(p + 15, funcao == Funcao_Pulsa ? Unidades_Pulso(tempoMs) : 0, 3);
    return quadro;
}

Quadro Monta_Pedido_Status(QStringView numeroSerie) {
    return Monta_Pedido("<QUIVKOR900000000000", numeroSerie);
}

Quadro Monta_Pedido_Saidas(QStringView numeroSerie) {
    return Monta_Pedido("<QUIVKOR030100000000", numeroSerie);
}

Resultado_Quadro Verifica_Quadro(QByteArrayView quadro) {
    Resultado_Quadro resultado;
    if (quadro.size() != Tamanho_Quadro_Status)
        return resultado;
    const char* q = quadro.data();
    for (int i = 0; i < 16; ++i)
        resultado.canais[i] = q[Pos_Canais + i] == '1';

    if (q[Pos_Erro_Serie] == '1')
        resultado.veredito = Veredito::Erro_Serie;
    else if (q[Pos_Modelo] != Modelo_Suportado)
        resultado.veredito = Veredito::Modelo_Invalido;
    else if (q[Pos_Inicio] != '<' || q[Pos_Fim] != '>')
        resultado.veredito = Veredito::Descartado;
    else if (q[Pos_Tipo] == Tipo_Entradas)
        resultado.veredito = Veredito::Entradas;
    else if (q[Pos_Tipo] == Tipo_Saidas)
        resultado.veredito = Veredito::Saidas;
    else
        resultado.veredito = Veredito::Sem_Estados;
    return resultado;
}
