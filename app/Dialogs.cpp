/*
 * Sends every panel message through one replaceable presenter. By default that presenter shows Qt
 * message boxes over the active window, titled QUIV-16E, until install() puts another presenter in
 * its place.
 */
#include "Dialogs.h"

#include <QApplication>
#include <QMessageBox>

namespace dialogs {
namespace {

const QString kTitle = QStringLiteral("QUIV-16E");

class MessageBoxPresenter : public Presenter {
  public:
    void information(const QString& text) override {
        QMessageBox::information(QApplication::activeWindow(), kTitle, text);
    }
    void plain(const QString& text) override {
        QMessageBox box(QMessageBox::NoIcon, kTitle, text, QMessageBox::Ok,
                        QApplication::activeWindow());
        box.exec();
    }
    // The question carries the information icon and has No as its default button, so pressing
    // Enter answers No.
    Answer question(const QString& text) override {
        const auto button =
            QMessageBox::information(QApplication::activeWindow(), kTitle, text,
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        return button == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }
};

MessageBoxPresenter messageBoxes;
Presenter* current = &messageBoxes;

}  // namespace

void install(Presenter* presenter) {
    // A null presenter puts the message boxes back.
    current = presenter ? presenter : &messageBoxes;
}

void plain(const QString& text) {
    current->plain(text);
}

Answer question(const QString& text) {
    return current->question(text);
}

void information(const QString& text) {
    current->information(text);
}

}  // namespace dialogs

// ShowMsg callers reach the same presenter as dialogs::information.
void ShowMsg(const QString& TheMessage) {
    dialogs::information(TheMessage);
}
