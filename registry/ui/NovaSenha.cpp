#include "registry/ui/NovaSenha.h"

#include "registry/SiteRules.h"
#include "registry/SiteStore.h"
#include "ui/Dialogs.h"
#include "ui/OperatorError.h"

// The entries take exactly what the store accepts as a password.
static_assert(kMaxPasswordLength == PasswordEntry::kMaxLength);

TNovaSenha::TNovaSenha(SiteStore& store, QWidget* parent) : PasswordDialog(parent), store_(store) {
    setupUi(this);
    useEntries({Edit1, Edit2});

    // "Ok" is the default button: Enter in either entry confirms.
    connect(Button1, &QPushButton::clicked, this, [this] { confirm(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

bool TNovaSenha::needsPassword(const SiteRow& settings) {
    return settings.text(QStringLiteral("Senha")).isEmpty();
}

bool TNovaSenha::confirm() {
    const QString password = Edit1->text();
    try {
        checkNewPassword(password);
        if (Edit2->text() != password) {
            ShowMsg(QStringLiteral(
                "As senhas digitadas não conferem. Digite a nova senha nos dois campos."));
            clearEntries();
            return false;
        }
    } catch (const OperatorError& e) {
        ShowMsg(e.message());
        clearEntries();
        return false;
    }
    try {
        store_.updateSettings({{QStringLiteral("Senha"), password}});
    } catch (const OperatorError& e) {
        // The entries stay, so the operator can try again once the cause is gone.
        ShowMsg(e.message());
        return false;
    }
    stored_ = password;
    accept();
    return true;
}
