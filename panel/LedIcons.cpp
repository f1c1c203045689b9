#include "panel/LedIcons.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>

#include "panel/PanelLayout.h"
#include "panel/PanelResources.h"

void LedIcons::load() {
    loadSlot(lit_, kLitFile);
    loadSlot(unlit_, kUnlitFile);
}

QString LedIcons::problem() const {
    QStringList lines;
    for (const Slot* slot : {&lit_, &unlit_}) {
        if (!slot->problem.isEmpty())
            lines << slot->problem;
    }
    if (lines.isEmpty())
        return QString();
    lines << QStringLiteral("Os LEDs do painel não serão atualizados.");
    return lines.join(QLatin1Char('\n'));
}

const QPixmap& LedIcons::led(bool lit) {
    Slot& slot = lit ? lit_ : unlit_;
    loadSlot(slot, lit ? kLitFile : kUnlitFile);
    return slot.pixmap;
}

void LedIcons::loadSlot(Slot& slot, const QString& file) {
    if (slot.tried)
        return;
    slot.tried = true;
    // The icon holds every size stored in the file, so the pick suits the screen scaling.
    const int size = panel_layout::kLedSize;
    slot.pixmap = QIcon(file).pixmap(QSize(size, size));
    if (!slot.pixmap.isNull())
        return;
    const QString path = QDir::current().absoluteFilePath(file);
    const QString why = QFileInfo::exists(path) ? QStringLiteral("o arquivo não é um ícone válido")
                                                : QStringLiteral("o arquivo não foi encontrado");
    slot.problem =
        QStringLiteral("Não foi possível carregar o ícone \"%1\" (%2): %3.").arg(file, path, why);
}

QPixmap initialLed() {
    initPanelResources();
    const int size = panel_layout::kLedSize;
    return QPixmap(QStringLiteral(":/painel/led_cinza.png"))
        .scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
