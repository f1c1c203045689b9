#include "link/CurrentSite.h"

QString inputStateText(int canal, bool ligada) {
    return QStringLiteral("E%1-%2").arg(canal).arg(ligada ? QStringLiteral("ON")
                                                          : QStringLiteral("OFF"));
}
