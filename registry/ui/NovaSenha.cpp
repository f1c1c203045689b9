#include "registry/ui/NovaSenha.h"

#include "registry/Database.h"
#include "registry/SiteStore.h"
#include "ui/Dialogs.h"
#include "ui_NovaSenha.h"

// The entries take exactly what the store accepts as a password.
static_assert(kMaxPasswordLength == PasswordEntry::kMaxLength);

TNovaSenha::TNovaSenha(SiteStore& store, QWidget* parent)
    : QDialog(parent, PasswordEntry::kPromptFlags), ui_(new Ui::TNovaSenha), store_(store) {
    ui_->setupUi(this);
    // The fonts are given by style sheet, in pixels; polishing now makes them the widgets' own.
    ensurePolished();
    Label1 = ui_->Label1;
    Edit1 = ui_->Edit1;
    Label2 = ui_->Label2;
    Edit2 = ui_->Edit2;
    Button1 = ui_->Button1;
    Button2 = ui_->Button2;

    // "Ok" is the default button: Enter in either entry confirms.
    connect(Button1, &QPushButton::clicked, this, [this] { confirm(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

TNovaSenha::~TNovaSenha() = default;

bool TNovaSenha::needsPassword(const SiteRow& settings) {
    return settings.text(QStringLiteral("Senha")).isEmpty();
}

bool TNovaSenha::confirm() {
    const QString senha = Edit1->text();
    try {
        checkNewPassword(senha);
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
    stored_ = senha;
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
