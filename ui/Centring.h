#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where a window of `size` goes to sit centred on `area`: the one rule for the splash, the main
// window, the closing notice, the password prompts and the event log. Halves are truncated
// toward zero, so a window larger than the area overhangs it evenly.
inline QPoint centredIn(const QRect& area, const QSize& size) {
    return {area.x() + (area.width() - size.width()) / 2,
            area.y() + (area.height() - size.height()) / 2};
}
