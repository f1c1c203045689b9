#include "journal/ui/Form_senha_apagar.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "ui/HouseStyle.h"

namespace {

bool isEnter(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

}  // namespace

TForm_Senha_Apaga::TForm_Senha_Apaga(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      Edit1(new PasswordEntry(this)),
      Button1(new QPushButton(QStringLiteral("Ok"), this)) {
    setObjectName(QStringLiteral("Form_Senha_Apaga"));
    setWindowTitle(QStringLiteral("SENHA"));
    setFixedSize(222, 184);
    setCursor(Qt::PointingHandCursor);

    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(42, 56, 140, 33);

    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setFont(house_style::verdana(18, false));
    Button1->setGeometry(80, 133, 60, 22);
    // Enter is handled on its release, like every other key here, not as a default button.
    Button1->setAutoDefault(false);
    Button1->setDefault(false);
    connect(Button1, &QPushButton::clicked, this, &TForm_Senha_Apaga::Button1Click);
    // The line edit keeps the release of Enter to itself; watch the children for it.
    Edit1->installEventFilter(this);
    Button1->installEventFilter(this);
}

bool TForm_Senha_Apaga::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease && isEnter(static_cast<QKeyEvent*>(event))) {
        Button1Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TForm_Senha_Apaga::Button1Click() {
    Confere = Edit1->text() == Senha;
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
    if (isEnter(event))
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
