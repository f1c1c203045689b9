#include "ui/Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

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
    Answer question(const QString& text) override {
        QMessageBox box(QMessageBox::Information, kTitle, text, QMessageBox::Yes | QMessageBox::No,
                        QApplication::activeWindow());
        // The operator reads Portuguese; Qt's own button texts are English.
        box.button(QMessageBox::Yes)->setText(QStringLiteral("Sim"));
        box.button(QMessageBox::No)->setText(QStringLiteral("Não"));
        box.setDefaultButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }
};

MessageBoxPresenter messageBoxes;
Presenter* current = &messageBoxes;

}  // namespace

void install(Presenter* presenter) {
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

void reportError(const std::exception& error, const QString& context) {
    const QString text = QString::fromUtf8(error.what());
    information(context.isEmpty() ? text : context.arg(text));
}

}  // namespace dialogs

void ShowMsg(const QString& TheMessage) {
    dialogs::information(TheMessage);
}
