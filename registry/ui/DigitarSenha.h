#pragma once

#include <QDialog>

// The access password prompt of the configuration tab. Created at start with the other windows;
// its content arrives with the configuration editor.
class TDigitarSenha : public QDialog {
    Q_OBJECT
  public:
    explicit TDigitarSenha(QWidget* parent = nullptr) : QDialog(parent) {
        setObjectName(QStringLiteral("DigitarSenha"));
        setWindowTitle(QStringLiteral("SENHA"));
    }
};
