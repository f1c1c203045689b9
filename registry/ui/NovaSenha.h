#pragma once

#include <QDialog>
#include <memory>

#include "ui/PasswordEntry.h"

class QLabel;
class QPushButton;
class SiteRow;
class SiteStore;

namespace Ui {
class TNovaSenha;
}

// The first-start prompt for the access password: the operator types the new password twice
// (masked, 1 to 12 characters) and "Ok" stores it in the settings row's Senha. Bad input is
// explained through ShowMsg and the prompt stays open. "Sair", Esc or the window's close store
// nothing; the prompt is then due again at the next start. Its layout is NovaSenha.ui.
class TNovaSenha : public QDialog {
    Q_OBJECT

  public:
    explicit TNovaSenha(SiteStore& store, QWidget* parent = nullptr);
    ~TNovaSenha() override;

    // True when the settings row holds no access password, so this prompt is due.
    static bool needsPassword(const SiteRow& settings);

    // The "Ok" logic: checks both entries, stores the password and accepts the dialog. Returns
    // false, with the dialog still open, when the input is refused or the store fails.
    bool confirm();

    // The password stored by the last successful confirm(); empty before.
    QString storedPassword() const { return stored_; }

    QLabel* Label1;
    PasswordEntry* Edit1;
    QLabel* Label2;
    PasswordEntry* Edit2;
    QPushButton* Button1;
    QPushButton* Button2;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void startOver();

    std::unique_ptr<Ui::TNovaSenha> ui_;
    SiteStore& store_;
    QString stored_;
};
