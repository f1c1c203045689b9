#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

#include "link/LinkView.h"
#include "ui/Dialogs.h"

// The screen as a record: what the link last showed, and the order of the calls that matter
// for the order of effects (items, tones).
// It is also the message seam's presenter for its lifetime: the plain notices and the error
// reports are the link's messages.
class FakeView : public LinkView, public dialogs::Presenter {
  public:
    FakeView() { dialogs::install(this); }
    ~FakeView() override { dialogs::install(nullptr); }
    void setStatusText(const QString& text) override { status = text; }
    bool hasSelectedSite() const override { return selected; }
    void clearSiteSelection() override {
        selected = false;
        ++selectionClears;
    }
    void setPanelEnabled(bool enabled) override { panelEnabled = enabled; }
    void setPanelLive(bool on) override { live = on; }
    bool modalWindowOpen() const override { return modalOpen; }
    void showInput(int channel, bool on) override {
        inputs[channel] = on;
        calls << QStringLiteral("E%1:%2").arg(channel).arg(on ? "on" : "off");
    }
    void showOutput(int channel, bool on) override {
        outputs[channel] = on;
        calls << QStringLiteral("S%1:%2").arg(channel).arg(on ? "on" : "off");
    }
    void setEditRetornoColour(FrameColour colour) override { retornoColour = colour; }
    void setEditRetornoText(const QString& text) override { editRetornoText = text; }
    void plain(const QString& text) override {
        messages << text;
        if (duringMessage)
            duringMessage();
    }
    void information(const QString& text) override { errors << text; }
    dialogs::Answer question(const QString& text) override {
        messages << text;
        return dialogs::Answer::No;
    }
    void TocarSom() override {
        calls << QStringLiteral("tone");
        if (onTone)
            onTone();
    }

    QString status;
    bool selected = true;
    int selectionClears = 0;
    bool panelEnabled = false;
    bool live = false;
    bool modalOpen = false;        // another window of the panel is modal
    std::array<int, 17> inputs{};  // channel 1..16; 0 never shown
    std::array<int, 17> outputs{};
    std::optional<FrameColour> retornoColour;  // none until a colour is shown
    QString editRetornoText;
    QStringList messages;
    QStringList errors;
    QStringList calls;
    // Runs inside a plain message box, as the ticks that the box's event loop lets run.
    std::function<void()> duringMessage;
    // Plays the tone asked for, where a test wants it played.
    std::function<void()> onTone;
};
