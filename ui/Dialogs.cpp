#include "ui/Dialogs.h"

#include <QDebug>

namespace dialogs {
namespace {

// Where no program has set its boxes (a tool, a test without a recorder): the text goes to the
// log and nothing waits for an answer.
class LogPresenter : public Presenter {
  public:
    void information(const QString& text) override { qWarning().noquote() << text; }
    void plain(const QString& text) override { qWarning().noquote() << text; }
    Answer question(const QString& text) override {
        qWarning().noquote() << text;
        return Answer::No;
    }
};

LogPresenter logOnly;
Presenter* fallback = &logOnly;
Presenter* current = &logOnly;

}  // namespace

void setDefault(Presenter* presenter) {
    const bool usingDefault = current == fallback;
    fallback = presenter ? presenter : &logOnly;
    if (usingDefault)
        current = fallback;
}

void install(Presenter* presenter) {
    current = presenter ? presenter : fallback;
}

void plain(const QString& text) {
    current->plain(text);
}

Answer question(const QString& text) {
    return current->question(text);
}

void information(const QString& text) {
    current->information(text);
}

void reportError(const std::exception& error, const QString& context) {
    const QString text = QString::fromUtf8(error.what());
    information(context.isEmpty() ? text : context.arg(text));
}

}  // namespace dialogs

void ShowMsg(const QString& TheMessage) {
    dialogs::information(TheMessage);
}
