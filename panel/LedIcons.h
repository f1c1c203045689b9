#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>

// The two LED pictures of the panel items ("Ledliga.ico" lit, "Leddesl.ico" unlit), read on
// first use and kept. Each file is looked for in the working directory first, as the panel has
// always done, then next to the executable, then in the installed data folder, so that a panel
// started from a menu (working directory $HOME) still finds them; the first copy that loads
// wins. It never talks to the operator itself: a file that could not be loaded from any place
// is described in problem() (Portuguese, naming the file and every place looked), and the
// window decides when to tell. The items then keep the picture they had and only their text
// colour shows the state.
class LedIcons {
  public:
    static inline const QString kLitFile = QStringLiteral("Ledliga.ico");
    static inline const QString kUnlitFile = QStringLiteral("Leddesl.ico");

    // The working directory, the executable's folder and the installed data folder
    // (share/quiv16e beside the executable's bin/), in that order, as absolute paths.
    static QStringList standardFolders();

    // Replaces the standard places with `folders` for as long as it lives: a test of the whole
    // window runs next to the build's own icon files and must still see them missing.
    class FoldersOverride {
      public:
        explicit FoldersOverride(QStringList folders);
        ~FoldersOverride();
        FoldersOverride(const FoldersOverride&) = delete;
        FoldersOverride& operator=(const FoldersOverride&) = delete;
    };

    explicit LedIcons(QStringList folders = standardFolders());

    // Reads both files if not yet tried; problem() then tells what went wrong.
    void load();
    // What went wrong with the files tried so far, one line per file; empty when nothing did.
    QString problem() const;
    // The picture for the state, 25 px; null when its file could not be read.
    const QPixmap& led(bool lit);
    // The file the picture for the state was read from; empty when none was.
    QString source(bool lit) const { return (lit ? lit_ : unlit_).source; }

  private:
    struct Slot {
        bool tried = false;
        QPixmap pixmap;
        QString source;
        QString problem;
    };
    void loadSlot(Slot& slot, const QString& file);

    QStringList folders_;
    Slot lit_;
    Slot unlit_;
};

// The grey LED the items show before their first update, compiled into the program.
QPixmap initialLed();
