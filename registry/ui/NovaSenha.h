#pragma once

#include "ui/PasswordDialog.h"
#include "ui_NovaSenha.h"

class SiteRow;
class SiteStore;

// The first-start prompt for the access password: the operator types the new password twice
// (masked, 1 to 12 characters) and "Ok" (Button1) stores it in the settings row's Senha. Bad
// input is explained through ShowMsg and the prompt stays open. "Sair" (Button2), Esc or the
// window's close store nothing; the prompt is then due again at the next start. Its layout is
// NovaSenha.ui.
class TNovaSenha : public PasswordDialog, public Ui::TNovaSenha {
    Q_OBJECT

  public:
    explicit TNovaSenha(SiteStore& store, QWidget* parent = nullptr);

    // True when the settings row holds no access password, so this prompt is due.
    static bool needsPassword(const SiteRow& settings);

    // The "Ok" logic: checks both entries, stores the password and accepts the dialog. Returns
    // false, with the dialog still open, when the input is refused or the store fails.
    bool confirm();

    // The password stored by the last successful confirm(); empty before.
    QString storedPassword() const { return stored_; }

  private:
    SiteStore& store_;
    QString stored_;
};
