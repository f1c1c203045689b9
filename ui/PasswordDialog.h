#pragma once

#include <QDialog>
#include <QList>

class KeyPressRule;
class PasswordEntry;
class QKeyEvent;

// What every password prompt does alike: a title bar without buttons, so the prompt is left only
// through its own buttons and keys; its entries emptied each time it is shown, the first one
// taking the focus; and, where the prompt asks for it, the release of Enter in its entry as the
// confirmation.
class PasswordDialog : public QDialog {
    Q_OBJECT

  public:
    explicit PasswordDialog(QWidget* parent = nullptr);

    // Shows the prompt over every other window of the program, which takes no input until it
    // is closed, without a nested event loop: what the operator answers comes back as signals.
    void ask();

    // Enter or Return let go: a release, and not one that Qt marks as repeated while the key is
    // held.
    static bool isEnterRelease(const QKeyEvent* key);

  protected:
    // Called once the layout has made the widgets. Polishes the prompt (the layouts give the
    // fonts by style sheet, in pixels; polishing now makes them the widgets' own) and names the
    // entries that every showing empties, the first one taking the focus.
    void useEntries(const QList<PasswordEntry*>& entries);
    // From now on the release of Enter in `entry`, while the prompt is up, calls enterReleased().
    // Taken on the release, never by a default button on the press: otherwise one key stroke
    // would confirm twice.
    void confirmOnEnter(PasswordEntry* entry);
    virtual void enterReleased() {}

    // Empties every entry and gives the first the focus.
    void clearEntries();

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QList<PasswordEntry*> entries_;
    PasswordEntry* confirmEntry_ = nullptr;
    // A key counts only in the widget of the prompt that saw its press.
    KeyPressRule* keyRule_ = nullptr;
};
