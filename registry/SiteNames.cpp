/*
 * Checks that text shows as what it holds, checks the rules for a site name, and turns a tool's
 * site reference into a row. firstRefusedCharacter finds the first character of a refused
 * category. refusedCharacterText words that character, and checkVisibleText raises RefusedValue
 * with that wording. checkSiteName adds the blank-only and "#N" rules. resolveSite reads positions
 * and names through SiteStore, whose list order sets the numbering.
 */
#include "registry/SiteNames.h"

#include <QRegularExpression>

namespace {

// Upper-case hex padded to four digits: a new line (0x0A) gives "000A".
QString codePoint(QChar c) {
    return QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

}  // namespace

std::optional<QChar> firstRefusedCharacter(const QString& text) {
    // Returns at the first match in text order, so the message names only that one character.
    for (const QChar c : text) {
        switch (c.category()) {
            case QChar::Other_Control:
            case QChar::Other_Format:
            case QChar::Separator_Line:
            case QChar::Separator_Paragraph:
                return c;
            default:
                break;
        }
    }
    return std::nullopt;
}

QString refusedCharacterText(QChar c) {
    // Other_Control covers tab, new line and escape; any other refused character reaching here is
    // a format character or a line or paragraph separator.
    if (c.category() == QChar::Other_Control) {
        return QStringLiteral(
                   "um caractere de controle (U+%1), como nova linha, tabulação ou escape")
            .arg(codePoint(c));
    }
    return QStringLiteral("um caractere invisível ou que muda a direção do texto (U+%1)")
        .arg(codePoint(c));
}

void checkVisibleText(const QString& text, const QString& what) {
    if (const std::optional<QChar> c = firstRefusedCharacter(text)) {
        throw RefusedValue(QStringLiteral("%1 contém %2; o painel não aceita esses caracteres.")
                               .arg(what, refusedCharacterText(*c)));
    }
}

bool isPositionReference(const QString& text) {
    static const QRegularExpression position(QStringLiteral("^#[0-9]+$"));
    return position.match(text).hasMatch();
}

void checkSiteName(const QString& name) {
    // An empty name passes this check; being filled in is checked by checkNewSite. A name of tabs
    // and new lines alone is trimmed empty and fails here first, not at the visible-text check.
    if (!name.isEmpty() && name.trimmed().isEmpty())
        throw RefusedValue(QStringLiteral("O nome do local não pode ser feito só de espaços."));
    checkVisibleText(name, QStringLiteral("O nome do local"));
    // Checked on the trimmed name, so " #3 " is refused too; "#3a" or "# 3" do not match the whole
    // pattern and are allowed.
    if (isPositionReference(name.trimmed())) {
        throw RefusedValue(
            QStringLiteral("O nome do local não pode ter a forma #N (%1): #N indica o N-ésimo "
                           "local da lista nos comandos quiv16e-db e quiv16e-ctl.")
                .arg(name.trimmed()));
    }
}

NamedSite resolveSite(SiteStore& store, const QString& reference) {
    if (isPositionReference(reference)) {
        bool ok = false;
        // Digits too many for an int make toInt fail; "#0" passes but siteAt gives an empty row
        // for it. Either way the lookup ends in the error below.
        const int position = reference.mid(1).toInt(&ok);
        const SiteRow row = ok ? store.siteAt(position) : SiteRow();
        if (row.isEmpty()) {
            throw OperatorError(
                QStringLiteral("Não há local na posição %1; veja as posições com: quiv16e-db list")
                    .arg(reference.mid(1)));
        }
        return {row, position};
    }
    // listSites is in rowid order after the settings row, the same numbering siteAt uses, so index
    // i is position i + 1.
    QList<int> positions;
    const QStringList names = store.listSites();
    for (qsizetype i = 0; i < names.size(); ++i) {
        // Exact comparison, blanks included, unlike the trimmed comparison of checkNewSite.
        if (names[i] == reference)
            positions << int(i) + 1;
    }
    if (positions.isEmpty())
        throw OperatorError(QStringLiteral("Local não encontrado: %1").arg(reference));
    // Worked example: two sites named "Loja" at positions 2 and 5 give "posições #2, #5" and
    // suggest "#2".
    if (positions.size() > 1) {
        QStringList shown;
        for (const int p : positions)
            shown << QStringLiteral("#%1").arg(p);
        throw OperatorError(
            QStringLiteral("Há %1 locais com o nome \"%2\" (posições %3 de quiv16e-db list); "
                           "indique o local pela posição, por exemplo %4.")
                .arg(positions.size())
                .arg(reference, shown.join(QStringLiteral(", ")), shown.first()));
    }
    return {store.siteAt(positions.first()), positions.first()};
}
