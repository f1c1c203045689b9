/*
 * Reads a stored site row's values as text, numbers and flags, raising OperatorError through
 * conversionError when one does not convert. text never raises. integer and port build on
 * integer64. host and serialNumber add the limits the device link needs on top of the plain
 * readers.
 */
#include "registry/SiteRow.h"

#include <cstdint>

#include "registry/Channels.h"
#include "registry/SiteRules.h"
#include "ui/OperatorError.h"

QString conversionError(const QString& column, const QVariant& value, const char* expected) {
    // A NULL reads "vazio"; anything else is quoted, e.g. a stored 1.5 shows as '1.5'.
    const QString shown = value.isNull() ? QStringLiteral("vazio") : "'" + value.toString() + "'";
    return QStringLiteral("Valor inválido na coluna %1: %2 não é %3.")
        .arg(column, shown, QString::fromUtf8(expected));
}

QString SiteRow::text(const QString& column) const {
    // A missing column yields a null QVariant, so it reads as empty text.
    const QVariant value = values_.value(column);
    return value.isNull() ? QString() : value.toString();
}

int SiteRow::integer(const QString& column) const {
    const qint64 wide = integer64(column);
    // Read in 64 bits first so an out-of-range value such as 3000000000 raises naming its column
    // instead of wrapping.
    if (wide < INT32_MIN || wide > INT32_MAX)
        throw OperatorError(conversionError(column, values_.value(column), "um número inteiro"));
    return static_cast<int>(wide);
}

qint64 SiteRow::integer64(const QString& column) const {
    const QVariant value = values_.value(column);
    bool ok = false;
    qint64 result = 0;
    // Only an SQLite integer (a LongLong) or a text is accepted; a stored real such as 1.5 matches
    // neither and raises. A text " 42 " reads 42 after trimming.
    if (value.typeId() == QMetaType::LongLong) {
        ok = true;
        result = value.toLongLong();
    } else if (value.typeId() == QMetaType::QString) {
        result = value.toString().trimmed().toLongLong(&ok);
    }
    if (!ok)
        throw OperatorError(conversionError(column, value, "um número inteiro"));
    return result;
}

QString SiteRow::host() const {
    QString ip = text(QStringLiteral("IP"));
    // Any ':' is refused, which covers every IPv6 form and a port typed into the address.
    if (ip.contains(':')) {
        throw OperatorError(
            conversionError(QStringLiteral("IP"), ip, "um nome de host ou um endereço IPv4"));
    }
    return ip;
}

int SiteRow::port() const {
    const QString column = QStringLiteral("Porta");
    const qint64 number = integer64(column);
    // A Porta of 0 or 70000 raises here; a text "8080" passes through integer64.
    if (number < 1 || number > 65535)
        throw OperatorError(
            conversionError(column, values_.value(column), "uma porta de 1 a 65535"));
    return int(number);
}

QString SiteRow::serialNumber() const {
    const QString column = QStringLiteral("Identificador");
    QString serial = serialNumberOf(text(column));
    // Cut to five characters it would address another device; whole, none.
    if (serial.size() > field_limits::kSerial) {
        throw OperatorError(conversionError(column, values_.value(column),
                                            "um número de série de até 5 caracteres"));
    }
    return serial;
}

bool SiteRow::boolean(const QString& column) const {
    const QVariant value = values_.value(column);
    // Integers other than 0 and 1 (e.g. 2) fall through to the error below; a text is trimmed and
    // lower-cased first, so " TRUE" reads true and "yes" raises.
    if (value.typeId() == QMetaType::LongLong) {
        if (value.toLongLong() == 0)
            return false;
        if (value.toLongLong() == 1)
            return true;
    } else if (value.typeId() == QMetaType::QString) {
        const QString word = value.toString().trimmed().toLower();
        if (word == "true" || word == "1")
            return true;
        if (word == "false" || word == "0")
            return false;
    }
    throw OperatorError(conversionError(column, value, "um valor verdadeiro ou falso"));
}
