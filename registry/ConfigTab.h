#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

#include "registry/ConfigView.h"
#include "registry/SiteFields.h"
#include "registry/SiteRow.h"

class SiteStore;

// The editor's states. Locked: the tab is not in use. Idle: access granted, no site shown.
// NewSite: the site fields open for a new site. SiteShown: a site's fields shown and locked,
// the channel selector on its blank entry. ChannelOpen: one channel loaded for editing.
enum class EditorState { Locked, Idle, NewSite, SiteShown, ChannelOpen };

// What an event does to a save button: enabled and selectable, disabled and not selectable, or
// left alone.
enum class ButtonRule { Keep, Enabled, Disabled };

// The events that change the editor's controls.
enum class EditorEvent {
    Started,          // the main window shown at start
    LeftTab,          // a click on CONTROLAR
    AccessGranted,    // correct password
    NewSitePrepared,  // INSERIR NOVO
    SiteClicked,      // a site loaded from the list while configuring
    SerialFocused,    // focus enters Edit3
    ChannelTouched,   // focus enters Edit4 or Edit5; click on either check box
    BlankChannel,     // selector closed on its blank entry
    InputLoaded,      // selector closed on an input
    OutputLoaded,     // selector closed on an output
    SiteSaved,        // GRAVAR NOVO stored a site
    ChannelSaved,     // GRAVAR VALOR stored a channel
    SiteDeleted,      // APAGAR LOCAL deleted a site
};

// One row of the editor's rule table: what an event does to the controls, in this order:
// texts emptied and set, boxes unticked, selector position, controls shown, hidden and
// enabled, focus (with its Enter handler), controls disabled, then the two save buttons.
struct EditorRule {
    EditorEvent event;
    std::optional<EditorState> state{};  // the state the event enters; none keeps the state
    QList<Control> empty{};
    QList<QPair<Control, QString>> texts{};
    QList<Control> untick{};
    int selector = -1;  // ComboBox1 position to set; -1 leaves it
    QList<Control> show{};
    QList<Control> hide{};
    QList<Control> enable{};
    std::optional<Control> focus{};
    QList<Control> disable{};
    ButtonRule saveNew = ButtonRule::Keep;
    ButtonRule saveValue = ButtonRule::Keep;
};

// The one table of the editor's states and save-button rules.
const QList<EditorRule>& editorRules();

// The configuration tab's behaviour without widgets: entering the tab behind the access
// password, the channel editor, saving, deleting and the reset. It works on the main window's
// site store, on the row of the site it shows (the last one the list loaded while the tab was
// current), and reaches the screen only through ConfigView. Handlers carry the names of the events
// they answer; failures of the store end the handler with their text shown through the view.
class ConfigTab {
  public:
    static constexpr int kConfigWidth = 615;  // window width while configuring

    ConfigTab(ConfigView& view, SiteStore& store) : view_(view), store_(store) {}

    EditorState state() const { return state_; }
    // The tab has been entered and not left: from the click that opened the password prompt
    // until a refusal, "Sair" or a departure for CONTROLAR. Kept here, never read from the
    // window's width, which the operator can change.
    bool configuring() const { return entered_; }

    // Applies the rule table's row for `event` to the view.
    void apply(EditorEvent event);

    // Entering the tab; the tab control has already switched to CONFIGURAR.
    void ConfigurarClick();
    // The password prompt's "Ok" (or Enter in its entry) with the text entered, and its "Sair"
    // (also a close of the prompt by the window system).
    void DigitarSenhaOk(const QString& typed, PromptKey key = PromptKey::OkButton);
    void DigitarSenhaCancelled();

    // A site loaded from the list while the tab is current: its fields shown and locked, and
    // its row the one the channel editor and APAGAR LOCAL work on.
    void siteShown(const SiteFields& fields);
    // The tab left for CONTROLAR, by whatever route: the editor cleared and access withdrawn,
    // so the next entry asks for the password again.
    void ControlarClick();

    void ComboBox1ClosePopup();
    void Edit3Enter();
    void Edit4Enter();
    void Edit5Enter();
    void Edit6Enter();
    void ChkPulsoNFClick();
    void ChkSomClick();
    // Called when the mouse button is released over ChkPulsoNF, before the click toggles it.
    void ChkPulsoNFMouseUp();
    void Edit4KeyUp();
    void Edit5KeyUp();

    void BtGravarNovoClick();
    void BtGravarValorClick();
    void BtApagarLocalClick();
    void BtInserirNovoClick();

  private:
    void loadChannel(int position);
    void reset();
    // The site shown, as it is now in the file; empty when none is shown or it is gone.
    SiteRow shownSite();

    ConfigView& view_;
    SiteStore& store_;
    std::optional<qint64> shownRow_;
    EditorState state_ = EditorState::Locked;
    bool entered_ = false;
};

// The command word that, typed as the site name, makes INSERIR NOVO reset the registry.
inline constexpr const char* kResetWord = "reset";
