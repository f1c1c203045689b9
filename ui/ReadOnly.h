#pragma once

#include <QString>

// A panel started with --read-only watches and sounds its alerts but changes nothing on a
// device or in the configuration. What it answers the operator's attempts with, in one place,
// for every window that refuses one.
namespace read_only {

// The header band's mark, wrapped on two lines there.
inline QString mark() {
    return QStringLiteral("SOMENTE LEITURA");
}
inline QString outputRefused() {
    return QStringLiteral("Painel somente leitura: as saídas não podem ser acionadas.");
}
inline QString configurationRefused() {
    return QStringLiteral("Painel somente leitura: a configuração não pode ser aberta.");
}
inline QString clearRefused() {
    return QStringLiteral("Painel somente leitura: o registro de eventos não pode ser apagado.");
}

}  // namespace read_only
