#pragma once

#include "ui/PasswordDialog.h"
#include "ui_Form_senha_apagar.h"

// The password prompt before the journal is cleared: the masked entry Edit1 and "Ok" (Button1).
// Each showing empties Edit1 and gives it the focus. It can only be left through "Ok" or the
// release of Enter anywhere in it, and each use sets matched again: whether the text typed is
// exactly the password. Its layout is Form_senha_apagar.ui.
class TForm_Senha_Apaga : public PasswordDialog, public Ui::TForm_Senha_Apaga {
    Q_OBJECT

  public:
    explicit TForm_Senha_Apaga(QWidget* parent = nullptr);

    QString Senha;         // the access password to compare against, set by the opener
    bool matched = false;  // the last use matched

    void Button1Click();

  protected:
    void enterReleased() override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    bool closing_ = false;
};
