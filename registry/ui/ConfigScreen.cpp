#include "registry/ui/ConfigScreen.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTabWidget>

#include "registry/SiteStore.h"
#include "registry/ui/ConfigEditor.h"
#include "registry/ui/DigitarSenha.h"
#include "registry/ui/SiteList.h"
#include "ui/Centring.h"
#include "ui/Dialogs.h"
#include "ui/ReadOnly.h"

namespace {

// A focus that comes back with the window (after a message box, say) is no entry into the
// field: only focus moved within the window counts.
bool entersField(const QFocusEvent* focus) {
    return focus->reason() != Qt::ActiveWindowFocusReason &&
           focus->reason() != Qt::PopupFocusReason;
}

}  // namespace

ConfigScreen::ConfigScreen(const Widgets& widgets, SiteStore& store, PanelSettings& settings)
    : w_(widgets), store_(store), settings_(settings), tab_(*this, store) {
    // Every control the rules name is the editor's widget of the same object name.
    for (int c = 0; c < kControls; ++c) {
        const auto control = Control(c);
        QWidget* found = w_.editor.findChild<QWidget*>(QLatin1String(controlName(control)));
        Q_ASSERT_X(found, "ConfigScreen", controlName(control));
        widgets_.insert(control, found);
    }
    connectHandlers();
}

ConfigScreen::~ConfigScreen() = default;

// Every handler of the CONFIGURAR tab is connected here.
void ConfigScreen::connectHandlers() {
    ConfigEditor& e = w_.editor;

    // However the tab becomes current (click, keyboard, wheel), the password is asked: the tab
    // control has switched when this runs, and the prompt comes after the click is over.
    connect(&w_.TabControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index != kConfigurarTab)
            return;
        if (readOnly_) {
            // Sent back before the page is ever drawn; the notice comes after the click.
            w_.TabControl1.setCurrentIndex(kControlarTab);
            QMetaObject::invokeMethod(
                this, [] { ShowMsg(read_only::configurationRefused()); }, Qt::QueuedConnection);
            return;
        }
        QMetaObject::invokeMethod(this, &ConfigScreen::ConfigurarClick, Qt::QueuedConnection);
    });

    TDigitarSenha& prompt = w_.DigitarSenha;
    connect(&prompt, &TDigitarSenha::ok, this,
            [this](const QString& typed, PromptKey key) { tab_.DigitarSenhaOk(typed, key); });
    connect(&prompt, &TDigitarSenha::cancelled, this, [this] { tab_.DigitarSenhaCancelled(); });

    // The channel selector loads a channel whenever the operator chooses one, from its list or
    // with the keys or the wheel: the editor never shows one channel while holding another.
    connect(e.ComboBox1, &QComboBox::activated, this, [this] { tab_.ComboBox1ClosePopup(); });
    connect(e.ChkPulsoNF, &QAbstractButton::clicked, this, [this] { tab_.ChkPulsoNFClick(); });
    connect(e.ChkSom, &QAbstractButton::clicked, this, [this] { tab_.ChkSomClick(); });
    connect(e.BtGravarNovo, &QAbstractButton::clicked, this, [this] { tab_.BtGravarNovoClick(); });
    connect(e.BtGravarValor, &QAbstractButton::clicked, this,
            [this] { tab_.BtGravarValorClick(); });
    connect(e.BtApagarLocal, &QAbstractButton::clicked, this,
            [this] { tab_.BtApagarLocalClick(); });
    connect(e.BtInserirNovo, &QAbstractButton::clicked, this,
            [this] { tab_.BtInserirNovoClick(); });

    // Focus entries, key releases and the mouse release over ChkPulsoNF.
    for (QWidget* watched :
         std::initializer_list<QWidget*>{e.Edit3, e.Edit4, e.Edit5, e.Edit6, e.ChkPulsoNF})
        watched->installEventFilter(this);
}

bool ConfigScreen::eventFilter(QObject* watched, QEvent* event) {
    ConfigEditor& e = w_.editor;
    ConfigTab& tab = tab_;
    switch (event->type()) {
        case QEvent::FocusIn:
            if (!entersField(static_cast<QFocusEvent*>(event)))
                break;
            if (watched == e.Edit3)
                tab.Edit3Enter();
            else if (watched == e.Edit4)
                tab.Edit4Enter();
            else if (watched == e.Edit5)
                tab.Edit5Enter();
            else if (watched == e.Edit6)
                tab.Edit6Enter();
            break;
        case QEvent::KeyPress:
            if (watched == e.Edit4 || watched == e.Edit5) {
                keyField_ = watched;
                pressedKey_ = static_cast<QKeyEvent*>(event)->key();
            }
            break;
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->isAutoRepeat())
                break;
            // Enter or Esc that closed a box comes back here as a release without its press.
            if (watched != keyField_ || key->key() != pressedKey_)
                break;
            keyField_ = nullptr;
            pressedKey_ = 0;
            if (watched == e.Edit4)
                tab.Edit4KeyUp();
            else if (watched == e.Edit5)
                tab.Edit5KeyUp();
            break;
        }
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            QCheckBox* box = e.ChkPulsoNF;
            if (watched != box || mouse->button() != Qt::LeftButton || !box->isDown() ||
                !box->rect().contains(mouse->position().toPoint())) {
                break;
            }
            // The time prompt comes before the tick. Its message box takes the mouse and the
            // focus from the box, so the click is completed here rather than left to a release
            // that the box may no longer count as its own.
            tab.ChkPulsoNFMouseUp();
            box->setDown(false);
            box->click();
            return true;
        }
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

void ConfigScreen::ConfigurarClick() {
    if (w_.TabControl1.currentIndex() != kConfigurarTab)
        return;  // already sent back before this queued entry ran
    // The rules work on the store: without its database the tab is not entered.
    if (!store_.isOpen()) {
        w_.TabControl1.setCurrentIndex(kControlarTab);
        dialogs::guarded([this] { store_.requireOpen(); });
        return;
    }
    tab_.ConfigurarClick();
}

void ConfigScreen::showStartState() {
    tab_.apply(EditorEvent::Started);
}

void ConfigScreen::ControlarClick() {
    tab_.ControlarClick();
}

bool ConfigScreen::configuring() const {
    return tab_.configuring();
}

void ConfigScreen::siteLoaded(const SiteFields& fields) {
    if (w_.TabControl1.currentIndex() == kConfigurarTab)
        tab_.siteShown(fields);
}

// --- ConfigView -------------------------------------------------------------------------------

QWidget* ConfigScreen::widget(Control control) const {
    return widgets_.value(control);
}

QString ConfigScreen::text(Control control) const {
    QWidget* target = widget(control);
    if (auto* edit = qobject_cast<QLineEdit*>(target))
        return edit->text();
    if (auto* button = qobject_cast<QAbstractButton*>(target))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(target))
        return label->text();
    if (auto* combo = qobject_cast<QComboBox*>(target))
        return combo->currentText();
    return {};
}

void ConfigScreen::setText(Control control, const QString& text) {
    QWidget* target = widget(control);
    if (auto* edit = qobject_cast<QLineEdit*>(target))
        edit->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(target))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(target))
        label->setText(text);
}

bool ConfigScreen::checked(Control control) const {
    auto* button = qobject_cast<QAbstractButton*>(widget(control));
    return button && button->isChecked();
}

void ConfigScreen::setChecked(Control control, bool checked) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget(control)))
        button->setChecked(checked);
}

void ConfigScreen::setVisible(Control control, bool visible) {
    widget(control)->setVisible(visible);
}

void ConfigScreen::setEnabled(Control control, bool enabled) {
    widget(control)->setEnabled(enabled);
}

// A button that is not selectable takes no focus, so it shows no focus frame either.
void ConfigScreen::setSelectable(Control control, bool selectable) {
    widget(control)->setFocusPolicy(selectable ? Qt::StrongFocus : Qt::NoFocus);
}

// A field given the focus by the rules has its text selected, so what the operator types
// replaces it: a channel's stored blank name would otherwise stay in front of the new one.
void ConfigScreen::setFocus(Control control) {
    QWidget* target = widget(control);
    target->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(target))
        edit->selectAll();
}

int ConfigScreen::selectorPosition() const {
    return w_.editor.ComboBox1->currentIndex();
}

void ConfigScreen::setSelectorPosition(int position) {
    w_.editor.ComboBox1->setCurrentIndex(position);
}

void ConfigScreen::fillSiteList(const QList<SiteEntry>& sites) {
    site_list::fill(w_.ListBox1, sites);
}

void ConfigScreen::clearSiteSelection() {
    w_.ListBox1.clearSelection();
    w_.ListBox1.setCurrentItem(nullptr);
}

void ConfigScreen::setListHeader(const QString& text) {
    w_.LabelIp.setText(text);
}

// Widths are window widths with the frame, as the panel's width rule counts them.
int ConfigScreen::windowWidth() const {
    return w_.window.frameGeometry().width();
}

void ConfigScreen::setWindowWidth(int width) {
    const int frame = w_.window.frameGeometry().width() - w_.window.width();
    w_.window.resize(width - frame, w_.window.height());
}

int ConfigScreen::Largura_form() const {
    return settings_.Largura_form;
}

void ConfigScreen::setLargura_form(int width) {
    settings_.Largura_form = width;
}

bool ConfigScreen::widthSelectorEnabled() const {
    return w_.ComboBox2.isEnabled();
}

void ConfigScreen::setWidthSelectorEnabled(bool enabled) {
    w_.ComboBox2.setEnabled(enabled);
}

void ConfigScreen::slideToPreviousTab() {
    w_.TabControl1.setCurrentIndex(kControlarTab);
}

QString ConfigScreen::Senha() const {
    return settings_.Senha;
}

QString ConfigScreen::Local() const {
    return settings_.Local;
}

// Centred over the main window.
void ConfigScreen::showPasswordPrompt() {
    TDigitarSenha& prompt = w_.DigitarSenha;
    prompt.move(centredIn(w_.window.frameGeometry(), prompt.size()));
    prompt.ask();
}

void ConfigScreen::hidePasswordPrompt() {
    w_.DigitarSenha.hide();
}

void ConfigScreen::closePasswordPrompt() {
    w_.DigitarSenha.dismiss();
}

void ConfigScreen::dropLink() {
    emit dropLinkRequested();
}

void ConfigScreen::restartJournalNumbering() {
    emit restartJournalNumberingRequested();
}

void ConfigScreen::endProgram() {
    emit endProgramRequested();
}
