#include "journal/ui/Form_senha_apagar.h"

#include <QCloseEvent>
#include <QKeyEvent>

TForm_Senha_Apaga::TForm_Senha_Apaga(QWidget* parent) : PasswordDialog(parent) {
    setupUi(this);
    useEntries({Edit1});
    // Enter is handled on its release, like every other key here; the layout makes "Ok" no
    // default button. In the entry the release is watched there; elsewhere it reaches this
    // window's keyReleaseEvent.
    confirmOnEnter(Edit1);

    connect(Button1, &QPushButton::clicked, this, &TForm_Senha_Apaga::Button1Click);
}

void TForm_Senha_Apaga::Button1Click() {
    matched = Edit1->text() == Senha;
    closing_ = true;
    accept();
    closing_ = false;
}

void TForm_Senha_Apaga::enterReleased() {
    Button1Click();
}

void TForm_Senha_Apaga::keyPressEvent(QKeyEvent* event) {
    // Escape and Enter presses would close the dialog by themselves; here only "Ok" and the
    // release of Enter do.
    event->accept();
}

void TForm_Senha_Apaga::keyReleaseEvent(QKeyEvent* event) {
    if (isEnterRelease(event))
        Button1Click();
    event->accept();
}

void TForm_Senha_Apaga::closeEvent(QCloseEvent* event) {
    if (closing_)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void TForm_Senha_Apaga::reject() {
    if (closing_)
        QDialog::reject();
}
