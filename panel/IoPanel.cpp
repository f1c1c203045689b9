#include "panel/IoPanel.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <algorithm>

#include <QPalette>
#include <stdexcept>

#include "ui/HouseStyle.h"

namespace {

constexpr int kMarkSize = 16;
constexpr int kTextGap = 5;

int itemIndex(ItemKind kind, int channel) {
    return (kind == ItemKind::Entrada ? 0 : kChannels) + int(channelIndex(channel));
}

}  // namespace

PanelItem::PanelItem(const ItemPlace& place, QWidget* parent)
    : QWidget(parent),
      kind_(place.kind),
      channel_(place.channel),
      led_(new QLabel(this)),
      text_(new QLabel(this)),
      mark_(new QLabel(this)) {
    setObjectName(place.name);
    setGeometry(place.rect);
    setCursor(Qt::PointingHandCursor);

    const int led = panel_layout::kLedSize;
    led_->setGeometry(0, (height() - led) / 2, led, led);
    setLed(initialLed());

    text_->setFont(house_style::verdana(11, true));
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextColour(kOffColour);

    mark_->setPixmap(
        QPixmap(QStringLiteral(":/painel/marca.png"))
            .scaled(kMarkSize, kMarkSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    mark_->setGeometry(width() - kMarkSize - 2, (height() - kMarkSize) / 2, kMarkSize, kMarkSize);
    mark_->hide();
    placeText();
}

QColor PanelItem::textColour() const {
    return text_->palette().color(QPalette::WindowText);
}

void PanelItem::setText(const QString& text) {
    if (text != text_->text())
        text_->setText(text);
}

// The palette rather than a style sheet: a style sheet set again re-polishes the label.
void PanelItem::setTextColour(QRgb colour) {
    if (textColour().rgba() == colour)
        return;
    QPalette palette = text_->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(colour));
    text_->setPalette(palette);
}

// QLabel draws a pixmap set again even when it is the one it shows; the LED pictures are
// loaded once and shared, so the same picture is the same cache key.
void PanelItem::setLed(const QPixmap& pixmap) {
    if (pixmap.cacheKey() == ledKey_)
        return;
    ledKey_ = pixmap.cacheKey();
    led_->setPixmap(pixmap);
}

void PanelItem::setMark(bool shown) {
    if (shown == hasMark())
        return;
    mark_->setVisible(shown);
    placeText();
}

namespace {

// How much of a faded item shows: the LEDs little enough that the whole panel plainly looks
// out of date, the names enough to stay readable.
constexpr qreal kFadedLed = 0.35;
constexpr qreal kFadedText = 0.6;

void fade(QWidget* widget, bool faded, qreal opacity) {
    if (!faded) {
        widget->setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(opacity);
    widget->setGraphicsEffect(effect);  // takes it over, and deletes the one before
}

}  // namespace

void PanelItem::setLive(bool live) {
    if (live == live_)
        return;
    live_ = live;
    fade(led_, !live, kFadedLed);
    fade(text_, !live, kFadedText);
    fade(mark_, !live, kFadedText);
}

// The text gives way to the check mark when there is one.
void PanelItem::placeText() {
    const int left = panel_layout::kLedSize + kTextGap;
    const int right = mark_->isHidden() ? width() : mark_->x() - 2;
    text_->setGeometry(left, 0, right - left, height());
}

void PanelItem::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

// A click is press and release on the same item, as a button behaves.
void PanelItem::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click)
        emit clicked();
}

IoPanel::IoPanel(QWidget* parent) : QWidget(parent), LabelIpTopo(new QLabel(this)) {
    using namespace panel_layout;
    setObjectName(QStringLiteral("ListBoxComandoSaidas"));
    setFixedSize(kWidth, kHeight);
    setFocusPolicy(Qt::NoFocus);

    LabelIpTopo->setObjectName(QStringLiteral("LabelIpTopo"));
    LabelIpTopo->setGeometry(kHeaderMargin, 0, kWidth - 2 * kHeaderMargin, kHeaderHeight);
    LabelIpTopo->setText(title());
    LabelIpTopo->setAlignment(Qt::AlignCenter);
    LabelIpTopo->setFont(house_style::verdana(16, true));
    QPalette header = LabelIpTopo->palette();
    header.setColor(QPalette::WindowText, QColor::fromRgba(house_style::kSteelBlue));
    QColor tint = QColor::fromRgba(house_style::kSteelBlue);
    tint.setAlpha(40);
    header.setColor(QPalette::Window, tint);
    LabelIpTopo->setPalette(header);
    LabelIpTopo->setAutoFillBackground(true);

    for (std::size_t i = 0; i < items_.size(); ++i) {
        const ItemPlace& place = items()[i];
        items_[i] = new PanelItem(place, this);
        connect(items_[i], &PanelItem::clicked, this,
                [this, kind = place.kind, channel = place.channel] {
                    emit itemClicked(kind, channel);
                });
    }

    // The fillers reach into the right ends of the items of columns 2 to 4, where the pulse
    // mark sits: they lie beneath every item, so they whiten the gaps and never hide an item.
    for (const FillerPlace& place : fillers()) {
        auto* filler = new QWidget(this);
        filler->setObjectName(place.name);
        filler->setGeometry(place.rect);
        house_style::fillWhite(filler);
        filler->lower();
    }
    if (parent)
        parent->installEventFilter(this);
    fitHeader();
    // No link yet: nothing shown is live.
    setLive(false);
}

bool IoPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fitHeader();
    return QWidget::eventFilter(watched, event);
}

void IoPanel::fitHeader() {
    using namespace panel_layout;
    const int inView = parentWidget() ? std::min(parentWidget()->width() - x(), kWidth) : kWidth;
    LabelIpTopo->setGeometry(kHeaderMargin, 0, std::max(0, inView - 2 * kHeaderMargin),
                             kHeaderHeight);
}

PanelItem* IoPanel::item(ItemKind kind, int channel) const {
    return items_[itemIndex(kind, channel)];
}

void IoPanel::setItemText(ItemKind kind, int channel, const QString& text) {
    item(kind, channel)->setText(text);
}

void IoPanel::setItemState(ItemKind kind, int channel, bool on) {
    PanelItem* target = item(kind, channel);
    target->setTextColour(on ? PanelItem::kOnColour : PanelItem::kOffColour);
    const QPixmap& led = leds_.led(on);
    if (!led.isNull())
        target->setLed(led);
}

void IoPanel::setPulseMark(int output, bool shown) {
    item(ItemKind::Saida, output)->setMark(shown);
}

void IoPanel::setLive(bool live) {
    live_ = live;
    for (PanelItem* each : items_)
        each->setLive(live);
}
