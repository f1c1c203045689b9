#include "ui/PasswordDialog.h"

#include <QKeyEvent>

#include "ui/KeyPressRule.h"
#include "ui/PasswordEntry.h"

namespace {

// A title bar and no buttons on it: the prompt is left only through its own buttons and keys.
constexpr Qt::WindowFlags kPromptFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

}  // namespace

PasswordDialog::PasswordDialog(QWidget* parent) : QDialog(parent, kPromptFlags) {}

bool PasswordDialog::isEnterRelease(const QKeyEvent* key) {
    // Enter and Return are one key to the operator.
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    return enter && key->type() == QEvent::KeyRelease && !key->isAutoRepeat();
}

void PasswordDialog::useEntries(const QList<PasswordEntry*>& entries) {
    ensurePolished();
    entries_ = entries;
}

void PasswordDialog::confirmOnEnter(PasswordEntry* entry) {
    // The line edit keeps the release of Enter to itself; it is watched there.
    confirmEntry_ = entry;
    entry->installEventFilter(this);
}

void PasswordDialog::clearEntries() {
    for (PasswordEntry* entry : entries_)
        entry->clear();
    if (!entries_.isEmpty())
        entries_.first()->setFocus();
}

void PasswordDialog::showEvent(QShowEvent* event) {
    // Made at the first showing, when the prompt's own filters are in place, so it acts first.
    if (!keyRule_)
        keyRule_ = new KeyPressRule(*this);
    clearEntries();
    QDialog::showEvent(event);
}

bool PasswordDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == confirmEntry_ && event->type() == QEvent::KeyRelease && isVisible() &&
        isEnterRelease(static_cast<QKeyEvent*>(event))) {
        enterReleased();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void PasswordDialog::ask() {
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
}
