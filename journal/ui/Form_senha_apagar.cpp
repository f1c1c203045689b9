#include "journal/ui/Form_senha_apagar.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "ui_Form_senha_apagar.h"

TForm_Senha_Apaga::TForm_Senha_Apaga(QWidget* parent)
    : QDialog(parent, PasswordEntry::kPromptFlags), ui_(new Ui::TForm_Senha_Apaga) {
    ui_->setupUi(this);
    // The fonts are given by style sheet, in pixels; polishing now makes them the widgets' own.
    ensurePolished();
    Edit1 = ui_->Edit1;
    Button1 = ui_->Button1;

    // Enter is handled on its release, like every other key here; the layout makes "Ok" no
    // default button.
    connect(Button1, &QPushButton::clicked, this, &TForm_Senha_Apaga::Button1Click);
    // The line edit keeps the release of Enter to itself; watch it there. Elsewhere the release
    // reaches this window's keyReleaseEvent.
    Edit1->installEventFilter(this);
}

TForm_Senha_Apaga::~TForm_Senha_Apaga() = default;

bool TForm_Senha_Apaga::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease &&
        PasswordEntry::isEnter(static_cast<QKeyEvent*>(event))) {
        Button1Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TForm_Senha_Apaga::Button1Click() {
    matched = Edit1->text() == Senha;
    closing_ = true;
    accept();
    closing_ = false;
}

void TForm_Senha_Apaga::showEvent(QShowEvent* event) {
    Edit1->clear();
    Edit1->setFocus();
    QDialog::showEvent(event);
}

void TForm_Senha_Apaga::keyPressEvent(QKeyEvent* event) {
    // Escape and Enter presses would close the dialog by themselves; here only "Ok" and the
    // release of Enter do.
    event->accept();
}

void TForm_Senha_Apaga::keyReleaseEvent(QKeyEvent* event) {
    if (PasswordEntry::isEnter(event))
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
