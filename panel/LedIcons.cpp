#include "panel/LedIcons.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>

#include "ui/Dialogs.h"
#include "panel/PanelLayout.h"
#include "panel/PanelResources.h"

bool LedIcons::load() {
    loadSlot(lit_, kLitFile);
    loadSlot(unlit_, kUnlitFile);
    return !lit_.pixmap.isNull() && !unlit_.pixmap.isNull();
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
    ShowMsg(QStringLiteral("Não foi possível carregar o ícone \"%1\" (%2): %3.\n"
                           "Os LEDs do painel não serão atualizados.")
                .arg(file, path, why));
}

QPixmap Led_Inicial() {
    initPanelResources();
    const int size = panel_layout::kLedSize;
    return QPixmap(QStringLiteral(":/painel/led_cinza.png"))
        .scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
