#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "tests/support/QtPrinters.h"
#include "ui/Dialogs.h"

// Stands in for the message boxes: keeps every text shown and answers questions from a script
// (No once the script runs out). Installed for its lifetime.
class DialogsRecorder : public dialogs::Presenter {
  public:
    enum class Kind { Information, Plain, Question };
    struct Shown {
        Kind kind;
        QString text;
    };

    DialogsRecorder() { dialogs::install(this); }
    ~DialogsRecorder() override { dialogs::install(nullptr); }

    void information(const QString& text) override { shown.append({Kind::Information, text}); }
    void plain(const QString& text) override { shown.append({Kind::Plain, text}); }
    dialogs::Answer question(const QString& text) override {
        shown.append({Kind::Question, text});
        return answers.isEmpty() ? dialogs::Answer::No : answers.takeFirst();
    }

    QStringList texts() const {
        QStringList result;
        for (const auto& s : shown)
            result << s.text;
        return result;
    }

    QList<Shown> shown;
    QList<dialogs::Answer> answers;
};
