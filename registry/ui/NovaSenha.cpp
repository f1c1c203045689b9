#include "registry/ui/NovaSenha.h"

#include <QLabel>
#include <QPushButton>

#include "registry/Database.h"
#include "registry/SiteStore.h"
#include "ui/Dialogs.h"
#include "ui/HouseStyle.h"
#include "ui/PasswordEntry.h"

namespace {

template <typename Widget>
Widget* place(Widget* widget, const char* name, int pixels, const QRect& geometry) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setFont(house_style::verdana(pixels, false));
    widget->setGeometry(geometry);
    return widget;
}

PasswordEntry* passwordEntry(QWidget* parent, const char* name, int top) {
    auto* edit = place(new PasswordEntry(parent), name, 14, QRect(60, top, 160, 33));
    edit->setMaxLength(kMaxSenha);
    return edit;
}

}  // namespace

TNovaSenha::TNovaSenha(SiteStore& store, QWidget* parent) : QDialog(parent), store_(store) {
    setObjectName(QStringLiteral("NovaSenha"));
    setWindowTitle(QStringLiteral("SENHA"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(280, 240);
    setCursor(Qt::PointingHandCursor);

    Label1 = place(new QLabel(QStringLiteral("Nova senha de acesso:"), this), "Label1", 14,
                   QRect(20, 16, 240, 26));
    Edit1 = passwordEntry(this, "Edit1", 46);
    Label2 = place(new QLabel(QStringLiteral("Repita a senha:"), this), "Label2", 14,
                   QRect(20, 96, 240, 26));
    Edit2 = passwordEntry(this, "Edit2", 126);
    Button1 =
        place(new QPushButton(QStringLiteral("Ok"), this), "Button1", 14, QRect(50, 190, 80, 28));
    Button2 = place(new QPushButton(QStringLiteral("Sair"), this), "Button2", 14,
                    QRect(150, 190, 80, 28));
    Button1->setDefault(true);  // Enter in either entry confirms

    connect(Button1, &QPushButton::clicked, this, [this] { confirm(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

bool TNovaSenha::needsPassword(const SiteRow& settings) {
    return settings.text(QStringLiteral("Senha")).isEmpty();
}

bool TNovaSenha::confirm() {
    const QString senha = Edit1->text();
    try {
        Valida_Nova_Senha(senha);
        if (Edit2->text() != senha) {
            ShowMsg(QStringLiteral(
                "As senhas digitadas não conferem. Digite a nova senha nos dois campos."));
            startOver();
            return false;
        }
    } catch (const Database::Error& e) {
        ShowMsg(e.message());
        startOver();
        return false;
    }
    try {
        store_.updateSettings({{QStringLiteral("Senha"), senha}});
    } catch (const Database::Error& e) {
        // The entries stay, so the operator can try again once the cause is gone.
        ShowMsg(e.message());
        return false;
    }
    gravada_ = senha;
    accept();
    return true;
}

void TNovaSenha::showEvent(QShowEvent* event) {
    startOver();
    QDialog::showEvent(event);
}

void TNovaSenha::startOver() {
    Edit1->clear();
    Edit2->clear();
    Edit1->setFocus();
}
