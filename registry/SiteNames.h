#pragma once

#include <QString>
#include <optional>

#include "registry/SiteStore.h"

// How a site is named, stored and found again, for the configuration editor and every tool alike.

// The first character no stored text may hold, if any: control characters (new line, tab,
// escape...), Unicode format characters, which are invisible or turn the direction of the text
// (U+200B, U+202E...), and the line and paragraph separators. Such a text would not show as what
// it holds: a name could look like another site's, or break a list and reach a terminal raw.
std::optional<QChar> firstRefusedCharacter(const QString& text);

// "um caractere de controle (U+000A), como nova linha, tabulação ou escape" or "um caractere
// invisível ou que muda a direção do texto (U+202E)".
QString refusedCharacterText(QChar c);

// Raises RefusedValue naming `what` ("O nome do canal") when `text` holds a refused character.
void checkVisibleText(const QString& text, const QString& what);

// "#N": how the tools name the N-th site of the list. A stored name of this shape would be read
// as a position by one reader and as a name by another.
bool isPositionReference(const QString& text);

// The rules a site name follows wherever one is stored (GRAVAR NOVO, quiv16e-db add-site and
// edit-site --name), besides being filled in and not yet registered: not made only of blanks, no
// refused character, not shaped like "#N". Raises RefusedValue.
void checkSiteName(const QString& name);

// A site as a command names it, and its position among the sites, from 1.
struct NamedSite {
    SiteRow row;
    int position = 0;
};

// The one reading of a site reference for every tool: "#N" is the N-th site of the list (table
// order, as `quiv16e-db list` prints it); anything else is a site's exact name, which must belong
// to exactly one site: a name several sites carry (older files hold such rows) is refused,
// listing their positions. Raises OperatorError. The row found carries its rowid, which the
// store's operations on the site take.
NamedSite resolveSite(SiteStore& store, const QString& reference);
