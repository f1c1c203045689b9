#pragma once

#include <QColor>

// The house colours, given as ARGB values.
namespace Colors {

inline QColor houseBlue() {
    return QColor::fromRgba(0xFF4682B4);
}  // steel blue
inline QColor lightSteelBlue() {
    return QColor::fromRgba(0xFFB0C4DE);
}  // inactive, off
inline QColor royalBlue() {
    return QColor::fromRgba(0xFF4169E1);
}

}  // namespace Colors

#include <QFont>

// Font sizes are given in pixels, as the window designs measure them.
inline QFont pixelFont(const QString& family, int pixels, bool bold = false) {
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}
