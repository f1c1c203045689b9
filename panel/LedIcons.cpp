/*
 * Finds and loads the two LED pictures for the panel items. Each slot records that loading was
 * tried, so a file is searched for and read at most once, whether through load() or lazily through
 * led(). A failure is kept as a Portuguese message in its slot, and problem() joins these. While a
 * FoldersOverride exists, its process-wide folder list replaces the standard folders. initialLed()
 * gives the built-in grey picture at LED size.
 */
#include "panel/LedIcons.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <optional>

#include "panel/PanelLayout.h"

namespace {

// A function-local static, so all LedIcons share one override.
std::optional<QStringList>& overridden() {
    static std::optional<QStringList> folders;
    return folders;
}

}  // namespace

LedIcons::FoldersOverride::FoldersOverride(QStringList folders) {
    overridden() = std::move(folders);
}

LedIcons::FoldersOverride::~FoldersOverride() {
    overridden().reset();
}

QStringList LedIcons::standardFolders() {
    if (overridden())
        return *overridden();
    QStringList folders{QDir::currentPath()};
    // Without an application object there is no executable folder to ask for.
    if (QCoreApplication::instance()) {
        const QString bin = QCoreApplication::applicationDirPath();
        folders << bin
                << QDir::cleanPath(bin + QLatin1Char('/') + QStringLiteral(QUIV_DATA_FROM_BIN));
    }
    // When the working directory is also the executable's folder, that folder is searched and
    // listed in the message only once.
    folders.removeDuplicates();
    return folders;
}

LedIcons::LedIcons(QStringList folders) : folders_(std::move(folders)) {}

void LedIcons::load() {
    loadSlot(lit_, kLitFile);
    loadSlot(unlit_, kUnlitFile);
}

QString LedIcons::problem() const {
    QStringList lines;
    for (const Slot* slot : {&lit_, &unlit_}) {
        if (!slot->problem.isEmpty())
            lines << slot->problem;
    }
    // An empty result means both files are usable, which IoPanel::loadLeds passes on as nothing to
    // tell.
    if (lines.isEmpty())
        return QString();
    lines << QStringLiteral("Os LEDs do painel não serão atualizados.");
    return lines.join(QLatin1Char('\n'));
}

const QPixmap& LedIcons::led(bool lit) {
    Slot& slot = lit ? lit_ : unlit_;
    loadSlot(slot, lit ? kLitFile : kUnlitFile);
    return slot.pixmap;
}

void LedIcons::loadSlot(Slot& slot, const QString& file) {
    if (slot.tried)
        return;
    // Marked before the search, so a file that failed is not searched for again on every led()
    // call and its problem stays as recorded.
    slot.tried = true;
    // The icon holds every size stored in the file, so the pick suits the screen scaling.
    const int size = panel_layout::kLedSize;
    QStringList looked;
    bool invalid = false;
    for (const QString& folder : folders_) {
        const QString path = QDir(folder).absoluteFilePath(file);
        looked << QDir::toNativeSeparators(folder);
        if (!QFileInfo(path).isFile())
            continue;
        slot.pixmap = QIcon(path).pixmap(QSize(size, size));
        if (!slot.pixmap.isNull()) {
            slot.source = path;
            return;
        }
        // A damaged copy is passed over; a good one further on still serves.
        invalid = true;
        // looked.last() is the folder just tried, so the mark names the exact place.
        looked.last() += QStringLiteral(" (arquivo inválido)");
    }
    // The invalid-icon reason is chosen only when at least one copy existed but none loaded.
    const QString why = invalid ? QStringLiteral("nenhuma cópia é um ícone válido")
                                : QStringLiteral("o arquivo não foi encontrado");
    slot.problem = QStringLiteral("Não foi possível carregar o ícone \"%1\": %2. Procurado em: %3.")
                       .arg(file, why, looked.join(QStringLiteral("; ")));
}

QPixmap initialLed() {
    const int size = panel_layout::kLedSize;
    return QPixmap(QStringLiteral(":/painel/led_cinza.png"))
        .scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
