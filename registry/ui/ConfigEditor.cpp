#include "registry/ui/ConfigEditor.h"

#include <QHBoxLayout>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <initializer_list>

#include "registry/Channels.h"
#include "ui/HouseStyle.h"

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

using house_style::verdana;

constexpr int kIconSize = 36;
constexpr int kButtonWidth = 215;
constexpr int kButtonHeight = 36;

QLabel* label(QWidget* parent, const char* name, const QString& caption, QRect rect) {
    auto* result = new QLabel(caption, parent);
    result->setObjectName(QLatin1String(name));
    result->setGeometry(rect);
    result->setFont(verdana(14, true));
    result->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return result;
}

QLineEdit* edit(QWidget* parent, const char* name, QRect rect, int maxLength) {
    auto* result = new QLineEdit(parent);
    result->setObjectName(QLatin1String(name));
    result->setGeometry(rect);
    result->setFont(verdana(18, false));
    result->setMaxLength(maxLength);
    return result;
}

// Check boxes are reached by click only, never by Tab.
QCheckBox* check(QWidget* parent, const char* name, const QString& caption, QRect rect) {
    auto* result = new QCheckBox(caption, parent);
    result->setObjectName(QLatin1String(name));
    result->setGeometry(rect);
    result->setFont(verdana(18, false));
    result->setFocusPolicy(Qt::ClickFocus);
    return result;
}

void hideAll(std::initializer_list<QWidget*> widgets) {
    for (QWidget* widget : widgets)
        widget->hide();
}

}  // namespace

BarButton::BarButton(const QString& name, const QString& caption, const QString& icon,
                     QWidget* parent)
    : QPushButton(caption, parent) {
    initConfigResources();
    setObjectName(name);
    setIcon(QIcon(icon));
    setIconSize(QSize(kIconSize, kIconSize));
    setFont(verdana(14, true));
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
    setObjectName(QStringLiteral("ConfigEditor"));
    house_style::fillWhite(this);

    Label7 = label(this, "Label7", QStringLiteral("Local:"), {94, 32, 100, 26});
    Edit1 = edit(this, "Edit1", {206, 29, 300, 32}, field_limits::kLocal);
    Label8 = label(this, "Label8", QStringLiteral("IP / Dom - Porta:"), {45, 72, 149, 25});
    Edit2 = edit(this, "Edit2", {206, 69, 188, 32}, field_limits::kIp);
    Edit6 = edit(this, "Edit6", {410, 69, 97, 32}, field_limits::kPorta);
    Label9 = label(this, "Label9", QStringLiteral("Ns Módulo:"), {94, 112, 100, 25});
    Edit3 = edit(this, "Edit3", {206, 109, 100, 32}, field_limits::kSerie);
    LabelSel = label(this, "LabelSel", QStringLiteral("Selecione E/S:"), {72, 158, 122, 25});

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(206, 155, 300, 32);
    ComboBox1->setFont(verdana(18, false));
    ComboBox1->addItem(QStringLiteral(" "));
    for (int n = 1; n <= kCanais; ++n)
        ComboBox1->addItem(QStringLiteral("Entrada %1").arg(n, 2, 10, QLatin1Char('0')));
    for (int n = 1; n <= kCanais; ++n)
        ComboBox1->addItem(QStringLiteral("Saída %1").arg(n, 2, 10, QLatin1Char('0')));

    LabelNome = label(this, "LabelNome", QStringLiteral("Nome:"), {94, 197, 100, 26});
    Edit4 = edit(this, "Edit4", {206, 195, 300, 32}, field_limits::kNomeCanal);
    ChkPulsoNF = check(this, "ChkPulsoNF", QStringLiteral("Pulso"), {206, 238, 84, 28});
    ChkSom = check(this, "ChkSom", QStringLiteral("Som"), {288, 238, 74, 28});
    LabelTempo = label(this, "LabelTempo", QStringLiteral("Tempo:"), {356, 238, 74, 27});
    Edit5 = edit(this, "Edit5", {434, 235, 72, 32}, field_limits::kTempo);
    Edit5->setAlignment(Qt::AlignCenter);
    Labelms = label(this, "Labelms", QStringLiteral("ms"), {513, 238, 33, 23});

    // The bar spans the tab's width in four equal columns; captions wrap when it is narrow.
    ButtonBar = new QWidget(this);
    ButtonBar->setObjectName(QStringLiteral("ButtonBar"));
    auto* row = new QHBoxLayout(ButtonBar);
    row->setContentsMargins(2, (kBarHeight - kButtonHeight) / 2, 2,
                            (kBarHeight - kButtonHeight) / 2);
    row->setSpacing(0);
    BtApagarLocal = new BarButton(QStringLiteral("BtApagarLocal"), QStringLiteral("APAGAR LOCAL"),
                                  QStringLiteral(":/configurar/bt_apagar.png"), ButtonBar);
    BtInserirNovo = new BarButton(QStringLiteral("BtInserirNovo"), QStringLiteral("INSERIR NOVO"),
                                  QStringLiteral(":/configurar/bt_inserir.png"), ButtonBar);
    BtGravarNovo = new BarButton(QStringLiteral("BtGravarNovo"), QStringLiteral("GRAVAR NOVO"),
                                 QStringLiteral(":/configurar/bt_gravar_novo.png"), ButtonBar);
    BtGravarValor = new BarButton(QStringLiteral("BtGravarValor"), QStringLiteral("GRAVAR VALOR"),
                                  QStringLiteral(":/configurar/bt_gravar_valor.png"), ButtonBar);
    for (BarButton* button : {BtApagarLocal, BtInserirNovo, BtGravarNovo, BtGravarValor})
        row->addWidget(button);

    resize(865, 341);
    placeBar();
}

// Also called directly: a widget not yet shown gets its resize event only when it is shown.
void ConfigEditor::placeBar() {
    ButtonBar->setGeometry(0, height() - kBarHeight, width(), kBarHeight);
}

void ConfigEditor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeBar();
}

void ConfigEditor::showRestingState() {
    hideAll(
        {ComboBox1, Edit4, Edit5, ChkPulsoNF, ChkSom, LabelSel, LabelNome, LabelTempo, Labelms});
    setButtonUsable(BtGravarValor, true);
    setButtonUsable(BtInserirNovo, true);
}

void ConfigEditor::clearForControlar() {
    for (QLineEdit* field : {Edit1, Edit2, Edit6, Edit3})
        field->clear();
    hideAll({Edit4, Edit5, ChkPulsoNF, ChkSom, LabelTempo, Labelms, LabelNome, LabelSel});
    ComboBox1->hide();
    ComboBox1->setCurrentIndex(0);
}

void ConfigEditor::showSite(const SiteFields& fields) {
    ComboBox1->show();
    ComboBox1->setCurrentIndex(0);
    LabelSel->show();
    Edit1->setText(fields.local);
    Edit2->setText(fields.ip);
    Edit6->setText(fields.porta);
    Edit3->setText(fields.serie);
    Edit4->clear();
    Edit5->clear();
    for (QLineEdit* field : {Edit1, Edit2, Edit6, Edit3})
        field->setEnabled(false);
}

void ConfigEditor::showChannelSelector() {
    ComboBox1->setCurrentIndex(0);
    ComboBox1->show();
    LabelSel->show();
}

void ConfigEditor::lockChannelControls() {
    setButtonUsable(BtGravarNovo, false);
    setButtonUsable(BtGravarValor, false);
    for (QWidget* control : std::initializer_list<QWidget*>{Edit4, Edit5, ChkPulsoNF, ChkSom})
        control->setEnabled(false);
}

void setButtonUsable(QPushButton* button, bool usable) {
    button->setEnabled(usable);
    button->setFocusPolicy(usable ? Qt::StrongFocus : Qt::NoFocus);
}
