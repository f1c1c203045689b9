#pragma once

#include <QLineEdit>

#include "ui/HouseStyle.h"

// The masked entry of every password prompt: the typed characters show as dots, centred, at
// most twelve of them (the longest access password), in the prompts' Verdana 14.
class PasswordEntry : public QLineEdit {
    Q_OBJECT
  public:
    static constexpr int kMaxLength = 12;

    explicit PasswordEntry(QWidget* parent = nullptr) : QLineEdit(parent) {
        setEchoMode(QLineEdit::Password);
        setMaxLength(kMaxLength);
        setAlignment(Qt::AlignCenter);
        setFont(house_style::verdana(14, false));
    }
};
