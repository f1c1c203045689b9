#pragma once

#include <QDialog>
#include <memory>

#include "registry/ConfigView.h"
#include "ui/PasswordEntry.h"

class QLabel;
class QPushButton;

namespace Ui {
class TDigitarSenha;
}

// The access password prompt of the configuration tab: "SENHA", 222 x 184, fixed, no title-bar
// buttons, hand cursor, the masked entry Edit1 (at most 12 characters) with "Ok" and "Sair".
// Laid out by DigitarSenha.ui. Created once at start and reused. It only reports what the operator
// asked for; the check and everything that follows belong to the configuration rules:
// - "Ok", or the release of Enter in the entry, reports ok() with the text and how it came;
// - "Sair", Esc, or a close by the window system (it has no close button, but a window
//   manager can still ask) report cancelled(), so configuration stays locked.
// The prompt never closes itself: dismiss() is how the rules close it.
class TDigitarSenha : public QDialog {
    Q_OBJECT
  public:
    explicit TDigitarSenha(QWidget* parent = nullptr);
    ~TDigitarSenha() override;

    QLabel* Label1;
    PasswordEntry* Edit1;
    QPushButton* Button1;  // "Ok"
    QPushButton* Button2;  // "Sair"

    // Closes the prompt on behalf of the rules, without reporting cancelled().
    void dismiss();

    void reject() override;  // Esc

  signals:
    void ok(const QString& entrada, PromptKey key);
    void cancelled();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FormShow();

    std::unique_ptr<Ui::TDigitarSenha> ui_;
};
