/*
 * Draws each image on a transparent square pixmap of the side asked for. The three header images
 * place their strokes on a 16-by-16 grid scaled by u = size / 16, so a 32-pixel request gives u =
 * 2 and a 1.4u pen 2.8 pixels wide. The logo is laid out in pixels and in fractions of the side.
 */
#include "app/Artwork.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include "ui/HouseStyle.h"

namespace Artwork {
namespace {

// Starting transparent leaves every pixel the drawing does not touch see-through over whatever
// lies behind the image.
QPixmap blank(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

}  // namespace

QPixmap exitArrow(int size) {
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal u = size / 16.0;
    p.setPen(QPen(Qt::white, 1.4 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Door frame, open on the right where the arrow leaves.
    p.drawPolyline(
        QPolygonF({QPointF(9 * u, 4 * u), QPointF(9 * u, 2 * u), QPointF(2 * u, 2 * u),
                   QPointF(2 * u, 14 * u), QPointF(9 * u, 14 * u), QPointF(9 * u, 12 * u)}));
    // The arrow's shaft starts inside the frame and runs out past its open side to x = 14u, where
    // the head's two strokes meet.
    p.drawLine(QPointF(5.5 * u, 8 * u), QPointF(14 * u, 8 * u));
    p.drawPolyline(
        QPolygonF({QPointF(11 * u, 5 * u), QPointF(14 * u, 8 * u), QPointF(11 * u, 11 * u)}));
    return pixmap;
}

QPixmap eventLog(int size) {
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal u = size / 16.0;
    QPainterPath sheet;
    sheet.moveTo(3 * u, 1 * u);
    sheet.lineTo(10 * u, 1 * u);
    sheet.lineTo(13 * u, 4 * u);
    sheet.lineTo(13 * u, 15 * u);
    sheet.lineTo(3 * u, 15 * u);
    sheet.closeSubpath();
    // darker(130) divides the steel blue's brightness by 1.3, so the outline and the fold stand
    // out from the lighter text lines.
    p.setPen(QPen(QColor::fromRgba(house_style::kSteelBlue).darker(130), 0.8 * u));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    p.drawPolyline(
        QPolygonF({QPointF(10 * u, 1 * u), QPointF(10 * u, 4 * u), QPointF(13 * u, 4 * u)}));
    p.setPen(QPen(QColor::fromRgba(house_style::kSteelBlue), 0.9 * u, Qt::SolidLine, Qt::RoundCap));
    // Four text lines at y = 6.5u, 8.7u, 10.9u and 13.1u; the last stops at 8.5u instead of 11u,
    // like the end of a paragraph.
    for (int line = 0; line < 4; ++line) {
        const qreal y = (6.5 + 2.2 * line) * u;
        p.drawLine(QPointF(5 * u, y), QPointF((line == 3 ? 8.5 : 11) * u, y));
    }
    return pixmap;
}

QPixmap soundOff(int size) {
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal u = size / 16.0;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The speaker: a box and its cone.
    p.drawPolygon(
        QPolygonF({QPointF(2 * u, 6 * u), QPointF(5 * u, 6 * u), QPointF(9 * u, 2.5 * u),
                   QPointF(9 * u, 13.5 * u), QPointF(5 * u, 10 * u), QPointF(2 * u, 10 * u)}));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 1.1 * u, Qt::SolidLine, Qt::RoundCap));
    // Qt angles are in sixteenths of a degree: the arc starts at -50° and sweeps 100°, the right
    // side of a circle centred at (10u, 8u), a sound wave just past the cone.
    p.drawArc(QRectF(7 * u, 5 * u, 6 * u, 6 * u), -50 * 16, 100 * 16);
    // Struck through, in the warning colour that reads on the steel-blue band.
    p.setPen(QPen(QColor(0xE0, 0x30, 0x30), 1.6 * u, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(1.5 * u, 14.5 * u), QPointF(14.5 * u, 1.5 * u));
    return pixmap;
}

QPixmap logo(int size) {
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(house_style::kSteelBlue));
    // The 2-pixel inset keeps the antialiased rim inside the pixmap. The inner disc spans 18% to
    // 82% of the side, leaving a steel-blue ring around it.
    p.drawEllipse(QRectF(2, 2, size - 4, size - 4));
    p.setBrush(QColor::fromRgba(house_style::kLightSteelBlue));
    p.drawEllipse(QRectF(size * 0.18, size * 0.18, size * 0.64, size * 0.64));
    p.setFont(house_style::verdana(size / 4, true));
    p.setPen(QColor::fromRgba(house_style::kSteelBlue).darker(140));
    p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, QStringLiteral("kor"));
    return pixmap;
}

}  // namespace Artwork
