#pragma once

#include <QDialog>
#include <QPushButton>
#include <memory>

#include "ui/PasswordEntry.h"

namespace Ui {
class TForm_Senha_Apaga;
}

// The password prompt before the journal is cleared. It can only be left through "Ok" or the
// Enter key, and each use sets matched again: whether the text typed is exactly the password.
// Its layout is Form_senha_apagar.ui.
class TForm_Senha_Apaga : public QDialog {
    Q_OBJECT

  public:
    explicit TForm_Senha_Apaga(QWidget* parent = nullptr);
    ~TForm_Senha_Apaga() override;

    PasswordEntry* Edit1;
    QPushButton* Button1;

    QString Senha;         // the access password to compare against, set by the opener
    bool matched = false;  // the last use matched

    void Button1Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    std::unique_ptr<Ui::TForm_Senha_Apaga> ui_;
    bool closing_ = false;
};
