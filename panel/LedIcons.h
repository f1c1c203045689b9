#pragma once

#include <QPixmap>
#include <QString>

// The two LED pictures of the panel items, read from the working directory by plain file name
// ("Ledliga.ico" lit, "Leddesl.ico" unlit) on first use and kept. A file that cannot be read is
// reported once, in Portuguese, naming the file; the items then keep the picture they had and
// only their text colour shows the state.
class LedIcons {
  public:
    static inline const QString kLitFile = QStringLiteral("Ledliga.ico");
    static inline const QString kUnlitFile = QStringLiteral("Leddesl.ico");

    // Reads both files if not yet tried; reports the ones missing. True when both are usable.
    bool load();
    // The picture for the state, 25 px; null when its file could not be read.
    const QPixmap& led(bool lit);

  private:
    struct Slot {
        bool tried = false;
        QPixmap pixmap;
    };
    void loadSlot(Slot& slot, const QString& file);

    Slot lit_;
    Slot unlit_;
};

// The grey LED the items show before their first update, compiled into the program.
QPixmap Led_Inicial();
