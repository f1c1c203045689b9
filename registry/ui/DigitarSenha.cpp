#include "registry/ui/DigitarSenha.h"

#include <QCloseEvent>

TDigitarSenha::TDigitarSenha(QWidget* parent) : PasswordDialog(parent) {
    setupUi(this);
    useEntries({Edit1});
    // The layout makes neither button a default one: Enter counts on its release only.
    confirmOnEnter(Edit1);

    connect(Button1, &QPushButton::clicked, this,
            [this] { emit ok(Edit1->text(), PromptKey::OkButton); });
    connect(Button2, &QPushButton::clicked, this, &TDigitarSenha::cancelled);
}

// done() closes the prompt without a close event and without reject(), so nothing is reported.
void TDigitarSenha::dismiss() {
    done(QDialog::Rejected);
}

void TDigitarSenha::reject() {
    emit cancelled();
}

void TDigitarSenha::enterReleased() {
    emit ok(Edit1->text(), PromptKey::Enter);
}

void TDigitarSenha::closeEvent(QCloseEvent* event) {
    // A close asked by the window system: the rules decide, as for "Sair", once this event is
    // over (they close the prompt themselves).
    event->ignore();
    QMetaObject::invokeMethod(this, &TDigitarSenha::cancelled, Qt::QueuedConnection);
}
