#pragma once

#include <QPixmap>
#include <QString>

// The two LED pictures of the panel items, read from the working directory by plain file name
// ("Ledliga.ico" lit, "Leddesl.ico" unlit) on first use and kept. It never talks to the
// operator itself: a file that cannot be read is described in problem() (Portuguese, naming the
// file), and the window decides when to tell. The items then keep the picture they had and only
// their text colour shows the state.
class LedIcons {
  public:
    static inline const QString kLitFile = QStringLiteral("Ledliga.ico");
    static inline const QString kUnlitFile = QStringLiteral("Leddesl.ico");

    // Reads both files if not yet tried; problem() then tells what went wrong.
    void load();
    // What went wrong with the files tried so far, one line per file; empty when nothing did.
    QString problem() const;
    // The picture for the state, 25 px; null when its file could not be read.
    const QPixmap& led(bool lit);

  private:
    struct Slot {
        bool tried = false;
        QPixmap pixmap;
        QString problem;
    };
    void loadSlot(Slot& slot, const QString& file);

    Slot lit_;
    Slot unlit_;
};

// The grey LED the items show before their first update, compiled into the program.
QPixmap initialLed();
