#pragma once

#include <QString>

// What the operator is told about the link, in the panel's own words, for every program that
// talks to the device.
namespace link_texts {

// The status line with no site picked, and the site list's title.
inline QString siteListTitle() {
    return QStringLiteral("LOCAIS CADASTRADOS");
}

inline QString connectFailed() {
    return QStringLiteral("Falha de conexão com este local");
}
inline QString serialRefused() {
    return QStringLiteral("Número de série incorreto");
}
inline QString wrongModel() {
    return QStringLiteral("Este software  se comunica apenas com o modelo QUIV-16E/Exp ! ");
}
inline QString disconnected() {
    return QStringLiteral("DESCONECTADO");
}
inline QString timedOut() {
    return QStringLiteral("DESCONECTADO (TIMEOUT)");
}

}  // namespace link_texts
