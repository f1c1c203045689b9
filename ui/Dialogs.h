#pragma once

#include <QString>
#include <exception>
#include <utility>

// The one seam through which every message reaches the operator; Qt Core only, so the logic of
// every layer calls it directly. The panel shows modal QMessageBox boxes (ui/MessageBoxes.h);
// tests install a recorder so that nothing ever blocks on a box.
namespace dialogs {

enum class Answer { Yes, No };

class Presenter {
  public:
    virtual ~Presenter() = default;
    virtual void information(const QString& text) = 0;  // information box, OK
    virtual void plain(const QString& text) = 0;        // plain box, OK
    virtual Answer question(const QString& text) = 0;   // information box, Yes and No
};

// Replaces the presenter (nullptr restores the default one). Not owned.
void install(Presenter* presenter);
// Sets the default presenter (nullptr: the log only, where no box can be shown). Not owned.
void setDefault(Presenter* presenter);

void plain(const QString& text);
Answer question(const QString& text);
void information(const QString& text);

// The application's general error report: an error that ends what the operator asked for is
// shown with its text in the information box, and the program goes on. A `context` holds %1
// where the error's text goes.
void reportError(const std::exception& error, const QString& context = QString());

// Runs `action`; an error it raises goes to reportError. True when it ran to its end.
template <class Action>
bool guarded(Action&& action, const QString& context = QString()) {
    try {
        std::forward<Action>(action)();
        return true;
    } catch (const std::exception& error) {
        reportError(error, context);
        return false;
    }
}

}  // namespace dialogs

// The information message with a single OK button that most notices use.
void ShowMsg(const QString& TheMessage);
