/*
 * Records, for each watched widget, the keys whose first press it saw, and filters every key event
 * against that record. Only the widgets that exist when the rule is made are watched.
 */
#include "ui/KeyPressRule.h"

#include <QKeyEvent>
#include <QWidget>

KeyPressRule::KeyPressRule(QWidget& window) : QObject(&window) {
    window.installEventFilter(this);
    for (QWidget* widget : window.findChildren<QWidget*>())
        widget->installEventFilter(this);
}

bool KeyPressRule::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::KeyPress) {
        if (!key->isAutoRepeat()) {
            pressed_[watched].insert(key->key());
            return false;
        }
        // A repeat gets through only to a widget that holds the key's first press, so a key held
        // from before is swallowed.
        return !pressed_.value(watched).contains(key->key());
    }
    const auto found = pressed_.find(watched);
    if (found == pressed_.end() || !found->contains(key->key()))
        return true;  // pressed elsewhere, or before this window had the keyboard
    // A release marked as a repeat keeps the key recorded; only the final release forgets it.
    if (!key->isAutoRepeat())
        found->remove(key->key());
    return false;
}
