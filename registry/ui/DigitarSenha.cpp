#include "registry/ui/DigitarSenha.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "ui_DigitarSenha.h"

TDigitarSenha::TDigitarSenha(QWidget* parent)
    : QDialog(parent, PasswordEntry::kPromptFlags), ui_(new Ui::TDigitarSenha) {
    ui_->setupUi(this);
    // The fonts are given by style sheet, in pixels; polishing now makes them the widgets' own.
    ensurePolished();
    Label1 = ui_->Label1;
    Edit1 = ui_->Edit1;
    Button1 = ui_->Button1;
    Button2 = ui_->Button2;
    // Enter is taken on its release in the entry, never by a default button on its press:
    // otherwise one key stroke would check the password twice. The layout makes neither
    // button a default one.
    Edit1->installEventFilter(this);

    connect(Button1, &QPushButton::clicked, this,
            [this] { emit ok(Edit1->text(), PromptKey::OkButton); });
    connect(Button2, &QPushButton::clicked, this, &TDigitarSenha::cancelled);
}

TDigitarSenha::~TDigitarSenha() = default;

// done() closes the prompt without a close event and without reject(), so nothing is reported.
void TDigitarSenha::dismiss() {
    done(QDialog::Rejected);
}

void TDigitarSenha::reject() {
    emit cancelled();
}

void TDigitarSenha::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TDigitarSenha::FormShow() {
    Edit1->clear();
    Edit1->setFocus();
}

void TDigitarSenha::closeEvent(QCloseEvent* event) {
    // A close asked by the window system: the rules decide, as for "Sair", once this event is
    // over (they close the prompt themselves).
    event->ignore();
    QMetaObject::invokeMethod(this, &TDigitarSenha::cancelled, Qt::QueuedConnection);
}

bool TDigitarSenha::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit1 && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (PasswordEntry::isEnter(key) && !key->isAutoRepeat() && isVisible()) {
            emit ok(Edit1->text(), PromptKey::Enter);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
