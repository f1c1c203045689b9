/*
 * Stands in for the configuration tab's screen in tests: each control's text, check, visibility,
 * enabled and selectable state sits in a hash keyed by control, and every getter returns whatever
 * was last set. Prompt, link, journal and program actions only append a line to `log`. The widths,
 * password and prefix are plain fields that tests may set before acting.
 */
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include "registry/ConfigView.h"
#include "ui/Dialogs.h"

// The configuration tab's screen as plain values. For its lifetime it stands on the message seam
// in front of `next` (the recorder), to which every message goes on; `log` keeps messages and
// the prompt, link and program events in the order they happened.
class FakeConfigView : public ConfigView, public dialogs::Presenter {
  public:
    // The constructor installs this object and the destructor installs `next` again, not whatever
    // was installed before. So the fake must be created after `next` and destroyed before it.
    explicit FakeConfigView(dialogs::Presenter& next) : next_(next) { dialogs::install(this); }
    ~FakeConfigView() override { dialogs::install(&next_); }

    void information(const QString& text) override {
        log << "information: " + text;
        next_.information(text);
    }
    void plain(const QString& text) override {
        log << "plain: " + text;
        next_.plain(text);
    }
    // Only `next` decides the answer to a question; the fake just records the text first.
    dialogs::Answer question(const QString& text) override {
        log << "question: " + text;
        return next_.question(text);
    }

    // A control that was never set reads as an empty text, and `checked` reads false, because
    // QHash::value returns a default-constructed value.
    QString text(Control c) const override { return texts.value(c); }
    void setText(Control c, const QString& t) override { texts[c] = t; }
    bool checked(Control c) const override { return checks.value(c); }
    void setChecked(Control c, bool on) override { checks[c] = on; }
    void setVisible(Control c, bool on) override { visible[c] = on; }
    void setEnabled(Control c, bool on) override { enabled[c] = on; }
    void setSelectable(Control c, bool on) override { selectable[c] = on; }
    void setFocus(Control c) override { focus = c; }
    int selectorPosition() const override { return selector; }
    void setSelectorPosition(int p) override { selector = p; }

    // Only each site's `local` is kept, in the order given, and each call replaces the whole list.
    void fillSiteList(const QList<SiteEntry>& sites) override {
        siteList.clear();
        for (const SiteEntry& site : sites)
            siteList << site.local;
    }
    // A counter rather than a flag, so a test can tell how many times the selection was cleared.
    void clearSiteSelection() override { ++selectionCleared; }
    void setListHeader(const QString& t) override { header = t; }

    int windowWidth() const override { return width; }
    void setWindowWidth(int w) override { width = w; }
    int Largura_form() const override { return monitoringWidth; }
    void setLargura_form(int w) override { monitoringWidth = w; }
    bool widthSelectorEnabled() const override { return comboBox2Enabled; }
    void setWidthSelectorEnabled(bool on) override { comboBox2Enabled = on; }
    void slideToPreviousTab() override { log << "previous tab"; }
    QString Senha() const override { return password; }
    QString Local() const override { return prefix; }

    void showPasswordPrompt() override { log << "prompt shown"; }
    void hidePasswordPrompt() override { log << "prompt hidden"; }
    void closePasswordPrompt() override { log << "prompt closed"; }
    void dropLink() override { log << "link dropped"; }
    void restartJournalNumbering() override { log << "journal from 1"; }
    void endProgram() override { log << "program ends"; }

    QHash<Control, QString> texts;
    QHash<Control, bool> checks, visible, enabled, selectable;
    Control focus = Control::Edit1;
    int selector = 0;
    QStringList siteList;
    int selectionCleared = 0;
    QString header;
    // These starting values are what the view reports until a test changes them.
    int width = 816;
    int monitoringWidth = 0;
    bool comboBox2Enabled = true;
    QString password = QStringLiteral("1234");
    QString prefix = QStringLiteral("KOR");
    QStringList log;

  private:
    dialogs::Presenter& next_;
};
