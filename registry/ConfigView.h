#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "registry/SiteFields.h"

namespace config_controls {
Q_NAMESPACE

// The controls of the CONFIGURAR tab that the configuration rules read or change. Each one is
// named after the component it stands for (its objectName); Qt's meta-object keeps the names,
// and controlName() gives them.
enum class Control {
    Edit1,       // site name
    Edit2,       // host name or IPv4 address
    Edit6,       // TCP port
    Edit3,       // module serial number
    LabelSel,    // "Selecione E/S:"
    ComboBox1,   // channel selector
    LabelNome,   // "Nome:"
    Edit4,       // channel name
    ChkPulsoNF,  // "Pulso" for outputs, "NF" for inputs
    ChkSom,      // "Som"
    LabelTempo,  // "Tempo:"
    Edit5,       // pulse time, ms
    Labelms,     // "ms"
    BtApagarLocal,
    BtInserirNovo,
    BtGravarNovo,
    BtGravarValor,  // stays the last one: kControls counts up to it
};
Q_ENUM_NS(Control)

}  // namespace config_controls

using config_controls::Control;
inline constexpr int kControls = int(Control::BtGravarValor) + 1;

// The component name of a control ("Edit1", "BtGravarValor"...).
const char* controlName(Control control);

// How the password prompt's check was asked for: its "Ok" button, or Enter in its entry.
enum class PromptKey { OkButton, Enter };

// Everything the configuration rules need of the screen, so that they run without widgets.
// The main window implements it over the editor, the site list, the password prompt, the tab
// control and the device link; tests implement it with plain values. All calls come on the
// user-interface thread.
class ConfigView {
  public:
    virtual ~ConfigView() = default;

    // Editor controls. text()/setText() cover line edits and captions (ChkPulsoNF's "Pulso" /
    // "NF"). setFocus() only moves the focus: the rules call the matching Enter handler
    // themselves, so a view whose focus-in events also reach those handlers does no harm.
    virtual QString text(Control control) const = 0;
    virtual void setText(Control control, const QString& text) = 0;
    virtual bool checked(Control control) const = 0;
    virtual void setChecked(Control control, bool checked) = 0;
    virtual void setVisible(Control control, bool visible) = 0;
    virtual void setEnabled(Control control, bool enabled) = 0;
    // A button that is not selectable takes no focus and no selection highlight.
    virtual void setSelectable(Control control, bool selectable) = 0;
    virtual void setFocus(Control control) = 0;
    virtual int selectorPosition() const = 0;  // ComboBox1: 0 blank, 1..16 inputs, 17..32 outputs
    virtual void setSelectorPosition(int position) = 0;

    // The site list ListBox1 and its header LabelIp.
    // Empties, then fills; each line keeps its row, which a click on it loads.
    virtual void fillSiteList(const QList<SiteEntry>& sites) = 0;
    virtual void clearSiteSelection() = 0;
    virtual void setListHeader(const QString& text) = 0;

    // The main window.
    virtual int windowWidth() const = 0;
    virtual void setWindowWidth(int width) = 0;
    virtual int Largura_form() const = 0;  // width of the monitoring view
    virtual void setLargura_form(int width) = 0;
    virtual bool widthSelectorEnabled() const = 0;  // ComboBox2
    virtual void setWidthSelectorEnabled(bool enabled) = 0;
    virtual void slideToPreviousTab() = 0;  // TabControl1 back to CONTROLAR, sliding
    virtual QString Senha() const = 0;      // access password read at start-up
    virtual QString Local() const = 0;      // Identificador prefix read at start-up

    // The password prompt DigitarSenha: centred over the main window and shown modally; its
    // "Ok" / Enter / "Sair" come back as DigitarSenhaOk / DigitarSenhaCancelled before it returns.
    virtual void showPasswordPrompt() = 0;
    virtual void hidePasswordPrompt() = 0;   // hidden at once
    virtual void closePasswordPrompt() = 0;  // closed when the handler returns

    // The device link: when connected, discard its unread input, disconnect and close it,
    // which runs the disconnection handling once. Nothing when not connected.
    virtual void dropLink() = 0;

    // The journal numbering starts again at 1 (Num_evento).
    virtual void restartJournalNumbering() = 0;
    // Ends the program after a reset: drop the link, allow closing (PodeSair), stop journal
    // persistence (SemaforoVerde false), stop Timer1 and TimeOut, close the event-log window
    // when shown, then close the main window (whose close writes the settings row once more).
    virtual void endProgram() = 0;
};
