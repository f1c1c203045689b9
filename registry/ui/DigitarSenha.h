#pragma once

#include "registry/ConfigView.h"
#include "ui/PasswordDialog.h"
#include "ui_DigitarSenha.h"

// The access password prompt of the configuration tab: "SENHA", 222 x 184, fixed, no title-bar
// buttons, hand cursor, the masked entry Edit1 (at most 12 characters) with "Ok" (Button1) and
// "Sair" (Button2). Laid out by DigitarSenha.ui. Created once at start and reused. Each showing
// empties Edit1 and gives it the focus. It only reports what the operator asked for; the check
// and everything that follows belong to the configuration rules:
// - "Ok", or the release of Enter in the entry, reports ok() with the text and how it came;
// - "Sair", Esc, or a close by the window system (it has no close button, but a window
//   manager can still ask) report cancelled(), so configuration stays locked.
// The prompt never closes itself: dismiss() is how the rules close it.
class TDigitarSenha : public PasswordDialog, public Ui::TDigitarSenha {
    Q_OBJECT
  public:
    explicit TDigitarSenha(QWidget* parent = nullptr);

    // Closes the prompt on behalf of the rules, without reporting cancelled().
    void dismiss();

    void reject() override;  // Esc

  signals:
    void ok(const QString& typed, PromptKey key);
    void cancelled();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void enterReleased() override;
};
