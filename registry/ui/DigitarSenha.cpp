#include "registry/ui/DigitarSenha.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "ui/HouseStyle.h"

namespace {

template <typename Widget>
Widget* place(Widget* widget, const char* name, int pixels, const QRect& geometry) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setFont(house_style::verdana(pixels, false));
    widget->setGeometry(geometry);
    return widget;
}

// Enter and Return are one key to the operator.
bool isEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

}  // namespace

TDigitarSenha::TDigitarSenha(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("DigitarSenha"));
    setWindowTitle(QStringLiteral("SENHA"));
    setFixedSize(222, 184);
    setCursor(Qt::PointingHandCursor);
    setModal(true);

    Label1 = place(new QLabel(QStringLiteral("Senha de acesso:"), this), "Label1", 18,
                   QRect(32, 24, 180, 26));
    Edit1 = place(new PasswordEntry(this), "Edit1", 14, QRect(41, 71, 140, 33));
    Edit1->setMaxLength(PasswordEntry::kMaxLength);
    Button1 =
        place(new QPushButton(QStringLiteral("Ok"), this), "Button1", 18, QRect(40, 136, 60, 22));
    Button2 = place(new QPushButton(QStringLiteral("Sair"), this), "Button2", 18,
                    QRect(121, 136, 60, 22));
    // Enter is taken on its release in the entry, never by a default button on its press:
    // otherwise one key stroke would check the password twice.
    for (QPushButton* button : {Button1, Button2}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    Edit1->installEventFilter(this);

    connect(Button1, &QPushButton::clicked, this,
            [this] { emit ok(Edit1->text(), PromptKey::OkButton); });
    connect(Button2, &QPushButton::clicked, this, &TDigitarSenha::sair);
}

void TDigitarSenha::fecha() {
    fechando_ = true;
    done(QDialog::Rejected);
    hide();
    fechando_ = false;
}

void TDigitarSenha::reject() {
    if (fechando_) {
        QDialog::reject();
        return;
    }
    emit sair();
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
    if (fechando_) {
        QDialog::closeEvent(event);
        return;
    }
    // A close asked by the window system: the rules decide, as for "Sair", once this event is
    // over (they close the prompt themselves).
    event->ignore();
    QMetaObject::invokeMethod(this, &TDigitarSenha::sair, Qt::QueuedConnection);
}

bool TDigitarSenha::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit1 && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (isEnter(key) && !key->isAutoRepeat() && isVisible()) {
            emit ok(Edit1->text(), PromptKey::Enter);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
