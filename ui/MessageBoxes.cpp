/*
 * Provides the presenter that the message seam uses in a program with windows. Each call builds a
 * modal QMessageBox titled QUIV-16E, parented to the active window, and blocks in exec until it is
 * answered. useMessageBoxes registers one static instance through setDefault, so a presenter
 * installed earlier stays current.
 */
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "ui/Dialogs.h"
#include "ui/KeyPressRule.h"

namespace dialogs {
namespace {

const QString kTitle = QStringLiteral("QUIV-16E");

class MessageBoxPresenter : public Presenter {
  public:
    void information(const QString& text) override {
        QMessageBox box(QMessageBox::Information, kTitle, text, QMessageBox::Ok,
                        QApplication::activeWindow());
        show(box);
    }
    void plain(const QString& text) override {
        QMessageBox box(QMessageBox::NoIcon, kTitle, text, QMessageBox::Ok,
                        QApplication::activeWindow());
        show(box);
    }
    Answer question(const QString& text) override {
        QMessageBox box(QMessageBox::Information, kTitle, text, QMessageBox::Yes | QMessageBox::No,
                        QApplication::activeWindow());
        // The operator reads Portuguese; Qt's own button texts are English.
        box.button(QMessageBox::Yes)->setText(QStringLiteral("Sim"));
        box.button(QMessageBox::No)->setText(QStringLiteral("Não"));
        // No is the default button, so a bare Enter answers No.
        box.setDefaultButton(QMessageBox::No);
        return show(box) == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }

  private:
    // A key held or pressed before the box came up does not answer it.
    static int show(QMessageBox& box) {
        // The box is the rule's QObject parent, so the rule is destroyed with the stack box when
        // show returns.
        new KeyPressRule(box);
        return box.exec();
    }
};

}  // namespace

void useMessageBoxes() {
    static MessageBoxPresenter messageBoxes;
    setDefault(&messageBoxes);
}

}  // namespace dialogs
