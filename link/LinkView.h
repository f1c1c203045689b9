#pragma once

#include <QString>

// The last-frame line changes colour with every tick that takes bytes, so the operator sees
// frames arriving: the first colour, then the second, then the first again. Which colours they
// are is the screen's business.
enum class FrameColour { First, Second };

// The screen as the device link sees it: the main window's site list, I/O panel and last-frame
// line, its messages and its tone. The link owns this interface and never touches a widget;
// the panel implements it over the widgets. Every call comes on the user-interface thread.
class LinkView {
  public:
    virtual ~LinkView() = default;

    // --- Site list (ListBox1 and its header) -------------------------------------------------
    // The status line LabelIp in the site list's header.
    virtual void setStatusText(const QString& text) = 0;
    // Whether an item of ListBox1 is selected, and clearing that selection.
    virtual bool hasSelectedSite() const = 0;
    virtual void clearSiteSelection() = 0;

    // --- I/O panel (ListBoxComandoSaidas) ----------------------------------------------------
    virtual void setPanelEnabled(bool enabled) = 0;
    // Whether the items show what a live link reports: set when a link comes up, cleared when
    // it ends, so that states the device reported before are not read as current. The items
    // stay clickable either way. Nothing by default.
    virtual void setPanelLive(bool live) { (void)live; }
    // Item EntradaNN / SaidaNN (channel 1..16) shown in its "on" or its "off" look. A failure to
    // show it (an icon that cannot be loaded) is thrown as std::exception; the receiver then ends
    // its tick and reports it.
    virtual void showInput(int channel, bool on) = 0;
    virtual void showOutput(int channel, bool on) = 0;

    // --- Last-frame line (EditRetorno) -------------------------------------------------------
    virtual void setEditRetornoColour(FrameColour colour) = 0;
    virtual void setEditRetornoText(const QString& text) = 0;

    // --- Operator ----------------------------------------------------------------------------
    // Messages go through the message seam (ui/Dialogs.h), never from inside a tick: a box may
    // run a nested event loop in which later ticks run.
    //
    // Another window of the panel is modal (the exit question, a password prompt, the event
    // log's prompts, a message box): a notice that can wait is then not put on top of it.
    virtual bool modalWindowOpen() const { return false; }
    // Asks for one 1000 Hz tone of 100 ms; the screen plays it without holding up the caller.
    virtual void TocarSom() = 0;
};
