#include "registry/ui/ConfigEditor.h"

#include <QStyleOptionButton>
#include <QStylePainter>
#include <initializer_list>

#include "registry/Channels.h"

namespace {

constexpr int kIconSize = 36;
constexpr int kButtonWidth = 215;
constexpr int kButtonHeight = 36;

}  // namespace

BarButton::BarButton(QWidget* parent) : QPushButton(parent) {
    setIconSize(QSize(kIconSize, kIconSize));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMaximumSize(kButtonWidth, kButtonHeight);
    resize(kButtonWidth, kButtonHeight);
}

QSize BarButton::sizeHint() const {
    return QSize(kButtonWidth, kButtonHeight);
}

QSize BarButton::minimumSizeHint() const {
    return QSize(kIconSize + 8, kButtonHeight);
}

void BarButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    const QRect iconRect(2, (height() - kIconSize) / 2, kIconSize, kIconSize);
    painter.drawPixmap(iconRect,
                       icon().pixmap(iconSize(), isEnabled() ? QIcon::Normal : QIcon::Disabled));
    const QRect textRect = rect().adjusted(kIconSize + 4, 0, -2, 0);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextWordWrap, text());
}

ConfigEditor::ConfigEditor(QWidget* parent) : QWidget(parent) {
    setupUi(this);
    // The fonts are given by style sheet, in pixels; polishing now makes them the widgets' own.
    ensurePolished();

    // The entries take exactly what the site store keeps of each field.
    Edit1->setMaxLength(field_limits::kSiteName);
    Edit2->setMaxLength(field_limits::kIp);
    Edit6->setMaxLength(field_limits::kPort);
    Edit3->setMaxLength(field_limits::kSerial);
    Edit4->setMaxLength(field_limits::kChannelName);
    Edit5->setMaxLength(field_limits::kPulseTime);

    // The selector's entries follow the channel count: the blank entry, the inputs, the outputs.
    ComboBox1->addItem(QStringLiteral(" "));
    for (int n = 1; n <= kChannels; ++n)
        ComboBox1->addItem(QStringLiteral("Entrada %1").arg(n, 2, 10, QLatin1Char('0')));
    for (int n = 1; n <= kChannels; ++n)
        ComboBox1->addItem(QStringLiteral("Saída %1").arg(n, 2, 10, QLatin1Char('0')));

    placeBar();
}

// The bar spans the editor's width at its bottom, in four equal columns; captions wrap when it
// is narrow. Also called directly: a widget not yet shown gets its resize event only when it is
// shown.
void ConfigEditor::placeBar() {
    ButtonBar->setGeometry(0, height() - kBarHeight, width(), kBarHeight);
}

void ConfigEditor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeBar();
}
