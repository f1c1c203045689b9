#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QWidget>

#include "ui/Colours.h"

// The house colours and fonts of the main window, the panel and the configuration tab.
namespace house_style {

// Sizes are pixels, as the layouts measure them.
inline QFont font(const QString& family, int pixels, bool bold) {
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

inline QFont verdana(int pixels, bool bold) {
    return font(QStringLiteral("Verdana"), pixels, bold);
}

// A solid background drawn by the widget itself.
inline void fill(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// A solid white background, like the tab pages behind it.
inline void fillWhite(QWidget* widget) {
    fill(widget, Qt::white);
}

}  // namespace house_style
