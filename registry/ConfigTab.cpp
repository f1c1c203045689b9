/*
 * Drives the CONFIGURAR tab's editor from a table of rules. Each EditorEvent maps to one
 * EditorRule that lists which controls to empty, fill, untick, show, hide, enable, disable and
 * focus, how the two save buttons are set, and the EditorState that follows. apply() runs the rule
 * for an event. The handlers guard the tab with a password and load a channel from the store when
 * the selector closes. They write new sites, channel values, deletions and resets through the
 * SiteStore, then call apply so the screen matches state_. shownRow_ holds the site picked in the
 * list, and state_ decides which saves and deletions are allowed.
 */
#include "registry/ConfigTab.h"

#include <QMetaEnum>
#include <QScopeGuard>

#include "registry/Channels.h"
#include "registry/SiteRules.h"
#include "registry/SiteStore.h"
#include "ui/Dialogs.h"

namespace {

using C = Control;
using E = EditorEvent;
using B = ButtonRule;

// These are the four site entries in the order siteShown fills them: name, IP, port and serial.
const QList<Control> kSiteFields{C::Edit1, C::Edit2, C::Edit6, C::Edit3};
// These are the channel entries. InputLoaded and OutputLoaded enable them, and SiteClicked and
// ChannelSaved disable them.
const QList<Control> kChannelControls{C::Edit4, C::Edit5, C::ChkPulsoNF, C::ChkSom};
// Everything of one channel, with the selector and the labels.
const QList<Control> kChannelGroup{C::LabelTempo, C::Labelms,    C::LabelSel,
                                   C::LabelNome,  C::ComboBox1,  C::Edit4,
                                   C::Edit5,      C::ChkPulsoNF, C::ChkSom};

// This is ChkPulsoNF's caption for an output. The handlers compare the caption against it to tell
// an output's pulse box from an input's NF box.
const QString kPulseText = QStringLiteral("Pulso");
const QString kNf = QStringLiteral("NF");

}  // namespace

// Each event appears in exactly one rule, and apply() stops at the first match. An event added
// without a rule makes apply() do nothing.
const QList<EditorRule>& editorRules() {
    static const QList<EditorRule> rules{
        {.event = E::Started,
         .state = EditorState::Locked,
         .untick = {C::ChkPulsoNF, C::ChkSom},
         .hide = kChannelGroup,
         .saveValue = B::Enabled},
        {.event = E::LeftTab,
         .state = EditorState::Locked,
         .empty = kSiteFields,
         .untick = {C::ChkPulsoNF, C::ChkSom},
         .selector = 0,
         .hide = kChannelGroup},
        {.event = E::AccessGranted,
         .state = EditorState::Idle,
         .empty = kSiteFields + QList<Control>{C::Edit4},
         .texts = {{C::Edit5, QStringLiteral("0")}},
         .untick = {C::ChkPulsoNF, C::ChkSom},
         .hide = {C::ComboBox1},
         .disable = kSiteFields,
         .saveNew = B::Disabled,
         .saveValue = B::Disabled},
        // No channel is open for a new site: GRAVAR VALOR would write the hidden channel of the
        // site shown before.
        {.event = E::NewSitePrepared,
         .state = EditorState::NewSite,
         .empty = kSiteFields + QList<Control>{C::Edit4},
         .texts = {{C::Edit5, QStringLiteral("0")}},
         .untick = {C::ChkPulsoNF, C::ChkSom},
         .selector = 0,
         .hide = kChannelGroup,
         .enable = kSiteFields,
         .focus = C::Edit1,
         .saveValue = B::Disabled},
        {.event = E::SiteClicked,
         .state = EditorState::SiteShown,
         .empty = {C::Edit4, C::Edit5},
         .untick = {C::ChkPulsoNF, C::ChkSom},
         .selector = 0,
         .show = {C::ComboBox1, C::LabelSel},
         .disable = kSiteFields + kChannelControls,
         .saveNew = B::Disabled,
         .saveValue = B::Disabled},
        {.event = E::SerialFocused, .saveNew = B::Enabled, .saveValue = B::Disabled},
        {.event = E::ChannelTouched, .saveNew = B::Disabled, .saveValue = B::Enabled},
        {.event = E::BlankChannel,
         .state = EditorState::SiteShown,
         .empty = {C::Edit4, C::Edit5},
         .untick = {C::ChkPulsoNF, C::ChkSom},
         .saveNew = B::Disabled,
         .saveValue = B::Disabled},
        {.event = E::InputLoaded,
         .state = EditorState::ChannelOpen,
         .texts = {{C::ChkPulsoNF, kNf}},
         .show = {C::ChkPulsoNF, C::ChkSom, C::LabelNome, C::LabelSel},
         .hide = {C::Edit5, C::LabelTempo, C::Labelms},
         .enable = kChannelControls,
         .focus = C::Edit4},
        {.event = E::OutputLoaded,
         .state = EditorState::ChannelOpen,
         .texts = {{C::ChkPulsoNF, kPulseText}},
         .show = {C::ChkPulsoNF, C::Edit5, C::LabelTempo, C::Labelms, C::LabelNome, C::LabelSel},
         .hide = {C::ChkSom},
         .enable = kChannelControls,
         .focus = C::Edit4},
        // The new site's fields stay filled and locked until a site is picked in the list.
        {.event = E::SiteSaved,
         .state = EditorState::Idle,
         .untick = {C::ChkPulsoNF, C::ChkSom},
         .disable = kSiteFields,
         .saveNew = B::Disabled,
         .saveValue = B::Disabled},
        {.event = E::ChannelSaved,
         .state = EditorState::SiteShown,
         .empty = {C::Edit4, C::Edit5},
         .untick = {C::ChkPulsoNF, C::ChkSom},
         .selector = 0,
         .focus = C::Edit4,
         .disable = kChannelControls,
         .saveNew = B::Disabled,
         .saveValue = B::Disabled},
        // Nothing is left to save to: both buttons disabled, not only unselectable.
        {.event = E::SiteDeleted,
         .state = EditorState::Idle,
         .empty = kSiteFields,
         .untick = {C::ChkPulsoNF, C::ChkSom},
         .selector = 0,
         .hide = kChannelGroup,
         .saveNew = B::Disabled,
         .saveValue = B::Disabled},
    };
    return rules;
}

const char* controlName(Control control) {
    // valueToKey returns null for a number that is not a Control value, and that case becomes an
    // empty string.
    const char* name = QMetaEnum::fromType<Control>().valueToKey(int(control));
    return name ? name : "";
}

namespace {

void applyButton(ConfigView& view, Control button, ButtonRule rule) {
    // Enabled and Disabled always set enabled and selectable together. Keep leaves the button
    // untouched.
    switch (rule) {
        case ButtonRule::Keep:
            break;
        case ButtonRule::Enabled:
        case ButtonRule::Disabled:
            view.setEnabled(button, rule == ButtonRule::Enabled);
            view.setSelectable(button, rule == ButtonRule::Enabled);
            break;
    }
}

// APAGAR LOCAL with no site to delete: none picked since the tab was entered, or the one
// picked is already deleted.
const QString kNoSiteText =
    QStringLiteral("Nenhum local selecionado. Selecione na lista o local que deseja apagar.");
// GRAVAR NOVO after a reset emptied the table: the new row would take the settings row's place
// and never be listed.
const QString kSiteDeletedText = QStringLiteral(
    "O cadastro local foi apagado. Para reinicializar o aplicativo digite reset "
    "no campo Local e clique em INSERIR NOVO.");

}  // namespace

// The steps run in a fixed order, so a control listed twice ends as the later step leaves it.
// Emptying comes before the explicit texts, and showing before hiding. Disabling follows focus,
// which is how ChannelSaved can focus Edit4 and then disable it.
void ConfigTab::apply(EditorEvent event) {
    for (const EditorRule& rule : editorRules()) {
        if (rule.event != event)
            continue;
        for (Control c : rule.empty)
            view_.setText(c, QString());
        for (const auto& [c, text] : rule.texts)
            view_.setText(c, text);
        for (Control c : rule.untick)
            view_.setChecked(c, false);
        if (rule.selector >= 0)
            view_.setSelectorPosition(rule.selector);
        for (Control c : rule.show)
            view_.setVisible(c, true);
        for (Control c : rule.hide)
            view_.setVisible(c, false);
        for (Control c : rule.enable)
            view_.setEnabled(c, true);
        // Focusing Edit4 re-enters apply() with ChannelTouched, which enables GRAVAR VALOR. The
        // outer rule's button and state steps run afterwards and win, so ChannelSaved still ends
        // with both buttons disabled.
        if (rule.focus) {
            view_.setFocus(*rule.focus);
            // Of the fields the rules focus (Edit1, Edit4), only Edit4 has an Enter handler.
            if (*rule.focus == C::Edit4)
                Edit4Enter();
        }
        for (Control c : rule.disable)
            view_.setEnabled(c, false);
        applyButton(view_, C::BtGravarNovo, rule.saveNew);
        applyButton(view_, C::BtGravarValor, rule.saveValue);
        if (rule.state)
            state_ = *rule.state;
        // Only the first matching rule is applied.
        return;
    }
}

void ConfigTab::ConfigurarClick() {
    // A second click while already inside does nothing. Without this guard, Largura_form would be
    // overwritten with kConfigWidth.
    if (entered_)
        return;
    entered_ = true;
    // The width is saved only while the width selector is enabled. A granted access disables it,
    // so a later entry keeps the width saved before.
    if (view_.widthSelectorEnabled())
        view_.setLargura_form(view_.windowWidth());
    view_.setWindowWidth(kConfigWidth);
    view_.clearSiteSelection();
    // The prompt ends in DigitarSenhaOk or DigitarSenhaCancelled, which either grant access or
    // undo this entry.
    view_.showPasswordPrompt();
}

void ConfigTab::DigitarSenhaOk(const QString& typed, PromptKey key) {
    const QString granted = QStringLiteral(
        "Selecione um local na lista abaixo ou clique em INSERIR NOVO para cadastrar um novo "
        "local.");
    // A wrong password undoes the entry: it restores the saved width, returns to the previous tab
    // and sets the editor back to Locked.
    if (typed != view_.Senha()) {
        // Withdrawn before the tab moves, so the move back is not taken for a departure.
        entered_ = false;
        view_.setWindowWidth(view_.Largura_form());
        view_.slideToPreviousTab();
        view_.hidePasswordPrompt();
        view_.closePasswordPrompt();
        state_ = EditorState::Locked;
        dialogs::plain(QStringLiteral("Senha INCORRETA !"));
        return;
    }
    // The window width stays fixed while the editor is open.
    view_.setWidthSelectorEnabled(false);
    apply(EditorEvent::AccessGranted);
    view_.clearSiteSelection();
    view_.setListHeader(QStringLiteral("Selecione um local abaixo"));
    view_.dropLink();
    // From the entry's Enter the message comes while the prompt is still up; from "Ok" after
    // it has closed.
    if (key == PromptKey::Enter) {
        dialogs::plain(granted);
        view_.closePasswordPrompt();
    } else {
        view_.closePasswordPrompt();
        dialogs::plain(granted);
    }
}

void ConfigTab::DigitarSenhaCancelled() {
    // A cancelled prompt undoes the entry like a wrong password does, but shows no message and
    // also clears the list selection.
    entered_ = false;
    view_.setWindowWidth(view_.Largura_form());
    view_.slideToPreviousTab();
    view_.clearSiteSelection();
    view_.closePasswordPrompt();
    state_ = EditorState::Locked;
}

void ConfigTab::siteShown(const SiteFields& fields) {
    // The row is recorded before apply, so later channel loads, saves and deletions act on this
    // site.
    shownRow_ = fields.rowId;
    view_.setText(C::Edit1, fields.name);
    view_.setText(C::Edit2, fields.ip);
    view_.setText(C::Edit6, fields.port);
    view_.setText(C::Edit3, fields.serial);
    apply(EditorEvent::SiteClicked);
}

void ConfigTab::ControlarClick() {
    entered_ = false;
    apply(EditorEvent::LeftTab);
}

void ConfigTab::ComboBox1ClosePopup() {
    dialogs::guarded([&] {
        const int position = view_.selectorPosition();
        // Position 0 is the blank entry and clears the channel fields. Positions from 1 upward are
        // handed to loadChannel, and any exception goes to dialogs::guarded.
        if (position <= 0) {
            apply(EditorEvent::BlankChannel);
            return;
        }
        loadChannel(position);
    });
}

SiteRow ConfigTab::shownSite() {
    // The row is read from the store afresh each time, so a site deleted since it was picked reads
    // as empty.
    return shownRow_ ? store_.site(*shownRow_) : SiteRow();
}

void ConfigTab::loadChannel(int position) {
    const SiteRow row = shownSite();
    if (row.isEmpty()) {
        ShowMsg(QStringLiteral("Nenhum local selecionado."));
        return;
    }
    using namespace channel_columns;
    view_.setVisible(C::Edit4, true);
    view_.setVisible(C::LabelSel, true);
    // Column by column: a value that does not convert stops the loading there, and what was
    // loaded before stays on the screen.
    if (position <= kChannels) {
        const int n = position;
        view_.setText(C::Edit4, row.text(of(kInputName, n)));
        view_.setChecked(C::ChkPulsoNF, row.boolean(of(kInputNormallyClosed, n)));
        view_.setChecked(C::ChkSom, row.boolean(of(kInputSound, n)));
        apply(EditorEvent::InputLoaded);
    } else {
        const int n = position - kChannels;
        view_.setText(C::Edit4, row.text(of(kOutputName, n)));
        view_.setChecked(C::ChkPulsoNF, row.boolean(of(kOutputPulse, n)));
        view_.setText(C::Edit5, QString::number(row.integer(of(kOutputTime, n))));
        apply(EditorEvent::OutputLoaded);
    }
}

void ConfigTab::Edit3Enter() {
    apply(EditorEvent::SerialFocused);
}

void ConfigTab::Edit4Enter() {
    apply(EditorEvent::ChannelTouched);
}

void ConfigTab::Edit5Enter() {
    apply(EditorEvent::ChannelTouched);
}

void ConfigTab::ChkPulsoNFClick() {
    apply(EditorEvent::ChannelTouched);
}

void ConfigTab::ChkSomClick() {
    apply(EditorEvent::ChannelTouched);
}

void ConfigTab::Edit6Enter() {
    // An empty port entry is filled with 5000.
    if (view_.text(C::Edit6).isEmpty())
        view_.setText(C::Edit6, QStringLiteral("5000"));
}

void ConfigTab::ChkPulsoNFMouseUp() {
    // Continues only for an output's pulse box that is not ticked. It then asks for the pulse time
    // and moves to Edit5.
    if (view_.checked(C::ChkPulsoNF) || view_.text(C::ChkPulsoNF) != kPulseText)
        return;
    ShowMsg(pulseTimePrompt());
    view_.setFocus(C::Edit5);
    Edit5Enter();
}

void ConfigTab::Edit4KeyUp() {
    // This only warns, and the text is kept as typed.
    if (view_.text(C::Edit4).size() > 30)
        ShowMsg(QStringLiteral("Máximo 30 caracteres."));
}

void ConfigTab::Edit5KeyUp() {
    dialogs::guarded([&] {
        const QString pulseTime = view_.text(C::Edit5);
        // An empty entry is not checked. A value that does not convert raises inside the guarded
        // call.
        if (!pulseTime.isEmpty() && wholeMilliseconds(pulseTime) > kMaxPulseMs)
            dialogs::plain(QStringLiteral("Valor máximo = 4000 ms"));
    });
}

void ConfigTab::BtGravarNovoClick() {
    dialogs::guarded([&] {
        const QString name = view_.text(C::Edit1);
        const QString ip = view_.text(C::Edit2);
        const QString port = view_.text(C::Edit6);
        // The row count is taken before the checks, passed to checkNewSite and tested again below.
        const int rows = store_.countRows();
        QString serialInField;
        QString serial;
        {
            // The zero-filled serial is shown even when a later check refuses the site.
            const auto showSerial = qScopeGuard([&] {
                if (!serialInField.isEmpty())
                    view_.setText(C::Edit3, serialInField);
            });
            serial = checkNewSite(name, ip, port, view_.text(C::Edit3), rows, store_.listSites(),
                                  &serialInField);
        }
        // This test runs after checkNewSite, so that function's own refusals are reported first.
        if (rows == 0)
            throw OperatorError(kSiteDeletedText);
        // The serial is stored as Local(), then ':', then the checked serial.
        store_.appendSite({name, ip, port, view_.Local() + ':' + serial});
        view_.fillSiteList(store_.siteEntries());
        view_.clearSiteSelection();
        // The list is refilled from the store and left unselected. SiteSaved keeps the new site's
        // fields filled but locked.
        apply(EditorEvent::SiteSaved);
        ShowMsg(
            QStringLiteral("Cadastro inserido com Sucesso!\r\rSelecione um Local na lista abaixo "
                           "e selecione (E/S) para configurar as Entradas e Saídas. "));
    });
}

void ConfigTab::BtGravarValorClick() {
    dialogs::guarded([&] {
        // The pulse time is corrected only when the output's pulse box is ticked. A zero time puts
        // kMinPulseMs in the entry and stops without saving, so the operator must press again.
        if (view_.checked(C::ChkPulsoNF) && view_.text(C::ChkPulsoNF) == kPulseText) {
            try {
                view_.setText(C::Edit5, correctPulseTime(view_.text(C::Edit5)));
            } catch (const ZeroPulseError& e) {
                ShowMsg(e.message());
                view_.setText(C::Edit5, QString::number(kMinPulseMs));
                return;
            }
        }
        const int position = view_.selectorPosition();
        // Only the channel the editor shows open is ever written.
        if (position <= 0 || state_ != EditorState::ChannelOpen)
            return;
        if (!shownRow_)
            throw OperatorError(QStringLiteral("Nenhum local selecionado."));
        // Writes the open channel's shown values to the shown row. ChannelSaved then empties the
        // channel entries and resets the selector.
        saveChannel(store_, *shownRow_,
                    {position, view_.text(C::Edit4), view_.checked(C::ChkPulsoNF),
                     view_.checked(C::ChkSom), view_.text(C::Edit5)});
        apply(EditorEvent::ChannelSaved);
    });
}

void ConfigTab::BtApagarLocalClick() {
    dialogs::guarded([&] {
        // Only the site this tab shows as picked: not one loaded on CONTROLAR before the tab was
        // entered, nor the one shown before GRAVAR NOVO or a deletion.
        const bool shown = state_ == EditorState::SiteShown || state_ == EditorState::ChannelOpen;
        // The row is re-read, so a site already deleted from the store counts as none picked.
        const SiteRow site = shown ? shownSite() : SiteRow();
        if (site.isEmpty()) {
            ShowMsg(kNoSiteText);
            return;
        }
        const QString name = site.text(QStringLiteral("Local"));
        if (dialogs::question(QStringLiteral("Deseja apagar ") + name + QStringLiteral(" ?")) !=
            dialogs::Answer::Yes)
            return;
        // Fewer than two rows means at most one row is left. The list is emptied and nothing is
        // deleted.
        if (store_.countRows() < 2) {
            view_.fillSiteList({});
            return;
        }
        store_.deleteSite(site.rowId());
        // With no shown row, loadChannel, GRAVAR VALOR and another deletion all find no site.
        shownRow_.reset();
        apply(EditorEvent::SiteDeleted);
        view_.clearSiteSelection();
        view_.setListHeader(QString());
        view_.fillSiteList(store_.siteEntries());
    });
}

void ConfigTab::BtInserirNovoClick() {
    dialogs::guarded([&] {
        // The reset word in the name entry clears it and runs reset() before the new-site rule is
        // applied.
        if (view_.text(C::Edit1) == QLatin1String(kResetWord)) {
            view_.setText(C::Edit1, QString());
            reset();
        }
        apply(EditorEvent::NewSitePrepared);
    });
}

void ConfigTab::reset() {
    // Resetting takes two passes. With more than one row, the first pass deletes every row and
    // asks for reset again. With at most one row, the next pass rewrites two settings, restarts
    // the journal numbering and ends the program.
    if (store_.countRows() <= 1) {
        store_.updateSettings(
            {{QStringLiteral("Ultimo_evento"), 1}, {QStringLiteral("BT4n"), QStringLiteral("00")}});
        view_.restartJournalNumbering();
        ShowMsg(QStringLiteral("O programa será encerrado, abra-o novamente."));
        view_.endProgram();
        // The caller still applies NewSitePrepared after this returns.
        return;
    }
    store_.deleteAll();
    shownRow_.reset();
    ShowMsg(QStringLiteral(
        "Cadastro local apagado, para reinicializar o aplicativo digite reset novamente."));
    // The list is emptied, so the next reset finds at most one row and takes the final branch.
    view_.fillSiteList({});
}
