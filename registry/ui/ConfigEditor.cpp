#include "registry/ui/ConfigEditor.h"

#include <QStyleOptionButton>
#include <QStylePainter>
#include <initializer_list>

#include "registry/Channels.h"
#include "ui_ConfigEditor.h"

// The button icons compiled in from resources/config.qrc. A static library's resources are only
// linked in when something asks for them.
static void initConfigResources() {
    static const bool done = [] {
        Q_INIT_RESOURCE(config);
        return true;
    }();
    (void)done;
}

namespace {

constexpr int kIconSize = 36;
constexpr int kButtonWidth = 215;
constexpr int kButtonHeight = 36;

}  // namespace

BarButton::BarButton(QWidget* parent) : QPushButton(parent) {
    initConfigResources();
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

ConfigEditor::ConfigEditor(QWidget* parent) : QWidget(parent), ui_(new Ui::ConfigEditor) {
    // The bar's icons are resources of this library; they must be registered before the layout
    // names them.
    initConfigResources();
    ui_->setupUi(this);
    // The fonts are given by style sheet, in pixels; polishing now makes them the widgets' own.
    ensurePolished();

    Label7 = ui_->Label7;
    Edit1 = ui_->Edit1;
    Label8 = ui_->Label8;
    Edit2 = ui_->Edit2;
    Edit6 = ui_->Edit6;
    Label9 = ui_->Label9;
    Edit3 = ui_->Edit3;
    LabelSel = ui_->LabelSel;
    ComboBox1 = ui_->ComboBox1;
    LabelNome = ui_->LabelNome;
    Edit4 = ui_->Edit4;
    ChkPulsoNF = ui_->ChkPulsoNF;
    ChkSom = ui_->ChkSom;
    LabelTempo = ui_->LabelTempo;
    Edit5 = ui_->Edit5;
    Labelms = ui_->Labelms;
    ButtonBar = ui_->ButtonBar;
    BtApagarLocal = ui_->BtApagarLocal;
    BtInserirNovo = ui_->BtInserirNovo;
    BtGravarNovo = ui_->BtGravarNovo;
    BtGravarValor = ui_->BtGravarValor;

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

ConfigEditor::~ConfigEditor() = default;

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

void setButtonUsable(QPushButton* button, bool usable) {
    button->setEnabled(usable);
    button->setFocusPolicy(usable ? Qt::StrongFocus : Qt::NoFocus);
}
