#include "link/Frames.h"

#include <algorithm>
#include <cstring>

namespace {

// The 20 bytes before the serial, and the closing ">", are fixed for each kind of request; only
// the command frame fills some of them in.
constexpr qsizetype Tamanho_Cabecalho = 20;

// Digits computed independently of each other rather than by repeated division, so the
// processor can work on them at once; building a command stays near the cost of a copy.
void Escreve_Dois_Digitos(char* destino, int valor) {
    destino[0] = char('0' + valor / 10);
    destino[1] = char('0' + valor % 10);
}

void Escreve_Tres_Digitos(char* destino, int valor) {
    destino[0] = char('0' + valor / 100);
    destino[1] = char('0' + valor / 10 % 10);
    destino[2] = char('0' + valor % 10);
}

inline int Unidades(int tempoMs) {
    return std::clamp(tempoMs / 25, 0, Tempo_Pulso_Max);
}

// Writes the request into `quadro` in place. Callers build into the object they return, so the
// bytes are written once where the caller wants them rather than copied out of a temporary.
void Escreve_Pedido(Quadro& quadro, const char (&cabecalho)[Tamanho_Cabecalho + 1],
                    QStringView numeroSerie) {
    quadro.tamanho = 0;
    if (numeroSerie.size() > Quadro::Serie_Max)
        return;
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
}

}  // namespace

int Unidades_Pulso(int tempoMs) {
    return Unidades(tempoMs);
}

Quadro Monta_Quadro_Comando(QStringView funcao, int saida, int tempoMs, QStringView numeroSerie) {
    // "12", "13" or "14", compared by character: this runs on every click.
    const bool conhecida =
        funcao.size() == 2 && funcao[0] == u'1' && funcao[1] >= u'2' && funcao[1] <= u'4';
    Quadro quadro;
    if (!conhecida || saida < 1 || saida > kCanais)
        return quadro;
    // Tag, "030", then function, output, time and "00", filled in below.
    Escreve_Pedido(quadro, "<QUIVKOR030000000000", numeroSerie);
    if (!quadro.valido())
        return quadro;
    char* p = quadro.dados.data();
    p[11] = '1';
    p[12] = char(funcao[1].unicode());
    Escreve_Dois_Digitos(p + 13, saida);
    Escreve_Tres_Digitos(p + 15, funcao[1] == u'4' ? Unidades(tempoMs) : 0);
    return quadro;
}

Quadro Monta_Pedido_Status(QStringView numeroSerie) {
    Quadro quadro;
    Escreve_Pedido(quadro, "<QUIVKOR900000000000", numeroSerie);
    return quadro;
}

Quadro Monta_Pedido_Saidas(QStringView numeroSerie) {
    Quadro quadro;
    Escreve_Pedido(quadro, "<QUIVKOR030100000000", numeroSerie);
    return quadro;
}

Resultado_Quadro Verifica_Quadro(QByteArrayView quadro) {
    Resultado_Quadro resultado;
    if (quadro.size() != Tamanho_Quadro_Status)
        return resultado;
    const char* q = quadro.data();
    for (int i = 0; i < kCanais; ++i)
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
