#pragma once

#include <QKeyEvent>
#include <QLineEdit>

#include "ui/HouseStyle.h"

// The masked entry of every password prompt: the typed characters show as dots, centred, at
// most twelve of them (the longest access password), in the prompts' Verdana 14.
class PasswordEntry : public QLineEdit {
    Q_OBJECT
  public:
    static constexpr int kMaxLength = 12;
    // A prompt with a title bar and no buttons on it: it is left only through its own buttons.
    static constexpr Qt::WindowFlags kPromptFlags =
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

    // Enter and Return are one key to the operator.
    static bool isEnter(const QKeyEvent* key) {
        return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    }

    explicit PasswordEntry(QWidget* parent = nullptr) : QLineEdit(parent) {
        setEchoMode(QLineEdit::Password);
        setMaxLength(kMaxLength);
        setAlignment(Qt::AlignCenter);
        setFont(house_style::verdana(14, false));
    }
};
