#include "link/CurrentSite.h"

QString Texto_Entrada(int canal, bool ligada) {
    return QStringLiteral("E%1-%2").arg(canal).arg(ligada ? QStringLiteral("ON")
                                                          : QStringLiteral("OFF"));
}
