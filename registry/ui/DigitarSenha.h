#pragma once

#include <QDialog>

#include "ui/PasswordEntry.h"

// The access password prompt of the configuration tab: "SENHA", 222 x 184, with the masked
// entry Edit1 (at most 12 characters). Created at start with the other windows.
class TDigitarSenha : public QDialog {
    Q_OBJECT
  public:
    explicit TDigitarSenha(QWidget* parent = nullptr)
        : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
          Edit1(new PasswordEntry(this)) {
        setObjectName(QStringLiteral("DigitarSenha"));
        setWindowTitle(QStringLiteral("SENHA"));
        setFixedSize(222, 184);
        setCursor(Qt::PointingHandCursor);
        Edit1->setObjectName(QStringLiteral("Edit1"));
        Edit1->setGeometry(41, 71, 140, 33);
    }

    PasswordEntry* Edit1;
};
