#pragma once

#include <QHash>
#include <QObject>
#include <QSet>

class QWidget;

// A key counts only where it was pressed. Made for a window, it watches the window and every
// widget in it: a key release reaches a widget only after that widget saw the key's press, and a
// repeat of a key held since before the window took the keyboard is dropped. Without it the Enter
// whose press closed a box acts again, by its release, in the prompt under the box, and a held
// Enter that confirmed a prompt closes the box that follows unseen.
class KeyPressRule : public QObject {
    Q_OBJECT
  public:
    // Owned by `window`; covers the widgets the window holds now.
    explicit KeyPressRule(QWidget& window);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QHash<QObject*, QSet<int>> pressed_;  // keys down, by the widget that saw their press
};
