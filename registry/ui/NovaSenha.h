#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class SiteRow;
class SiteStore;

// The first-start prompt for the access password: the operator types the new password twice
// (masked, 1 to 12 characters) and "Ok" stores it in the settings row's Senha. Bad input is
// explained through ShowMsg and the prompt stays open. "Sair", Esc or the window's close store
// nothing; the prompt is then due again at the next start.
class TNovaSenha : public QDialog {
    Q_OBJECT

  public:
    explicit TNovaSenha(SiteStore& store, QWidget* parent = nullptr);

    // True when the settings row holds no access password, so this prompt is due.
    static bool Falta_Senha(const SiteRow& settings);

    // The "Ok" logic: checks both entries, stores the password and accepts the dialog. Returns
    // false, with the dialog still open, when the input is refused or the store fails.
    bool Confirma();

    // The password stored by the last successful Confirma(); empty before.
    QString senhaGravada() const { return gravada_; }

    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    QLineEdit* Edit2;
    QPushButton* Button1;
    QPushButton* Button2;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void recomeca();

    SiteStore& store_;
    QString gravada_;
};
