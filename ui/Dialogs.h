#pragma once

#include <QString>

// The one seam through which every message reaches the operator. Production shows modal
// QMessageBox boxes; tests install a recorder so that nothing ever blocks on a box.
namespace dialogs {

enum class Answer { Yes, No };

class Presenter {
  public:
    virtual ~Presenter() = default;
    virtual void information(const QString& text) = 0;  // information box, OK
    virtual void plain(const QString& text) = 0;        // plain box, OK
    virtual Answer question(const QString& text) = 0;   // information box, Yes and No
};

// Replaces the presenter (nullptr restores the QMessageBox one). Not owned.
void install(Presenter* presenter);

void plain(const QString& text);
Answer question(const QString& text);
void information(const QString& text);

}  // namespace dialogs

// The information message with a single OK button that most notices use.
void ShowMsg(const QString& TheMessage);
