#include "panel/LedIcons.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>

#include "panel/PanelLayout.h"
#include "panel/PanelResources.h"

bool LedIcons::load() {
    loadSlot(lit_, kLitFile);
    loadSlot(unlit_, kUnlitFile);
    return !lit_.pixmap.isNull() && !unlit_.pixmap.isNull();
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
    // Every size stored in the file goes into the icon, so the pick suits the screen scaling.
    QImageReader reader(file);
    QIcon icon;
    QImage image;
    for (int i = 0; i < qMax(reader.imageCount(), 1); ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        if (reader.read(&image))
            icon.addPixmap(QPixmap::fromImage(image));
    }
    const int size = panel_layout::kLedSize;
    if (!icon.isNull()) {
        slot.pixmap = icon.pixmap(QSize(size, size));
        return;
    }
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
