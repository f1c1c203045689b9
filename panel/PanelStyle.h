#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QWidget>

// The house colours and the one font family of the panel and the configuration tab.
namespace panel_style {

inline constexpr QRgb kSteelBlue = 0xFF4682B4;       // house colour; active input, output on
inline constexpr QRgb kLightSteelBlue = 0xFFB0C4DE;  // inactive input, output off

// Sizes are pixels, as the layouts measure them.
inline QFont verdana(int pixels, bool bold) {
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A solid white background, like the tab pages behind it.
inline void fillWhite(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

}  // namespace panel_style
