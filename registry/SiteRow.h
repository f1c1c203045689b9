#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <QtGlobal>

// "Valor inválido na coluna E3som: vazio não é um valor verdadeiro ou falso.": a stored value
// that does not convert, naming its column, as every reader of the site table words it.
QString conversionError(const QString& column, const QVariant& value, const char* expected);

// One row of Bd_Valores as read from the file, with its rowid. Typed readers convert on demand
// and raise OperatorError naming the column when a value does not convert, so a caller that
// loads columns one after another stops exactly at the bad one.
class SiteRow {
  public:
    SiteRow() = default;
    SiteRow(QHash<QString, QVariant> values, qint64 rowId)
        : values_(std::move(values)), rowId_(rowId) {}

    bool isEmpty() const { return values_.isEmpty(); }
    // The row's place in the table, which the store's operations take; 0 for an empty row.
    qint64 rowId() const { return rowId_; }
    // NULL or a missing column reads as empty text; numbers read as their decimal text.
    QString text(const QString& column) const;
    // Whole numbers, and texts that hold one; anything else (NULL, "abc", 1.5) raises.
    int integer(const QString& column) const;
    // The same in 64 bits, for counters.
    qint64 integer64(const QString& column) const;
    // 0/1 and the texts "true"/"false" (any case); anything else (NULL included) raises.
    bool boolean(const QString& column) const;

    // A site's own values as the link uses them. Each raises like the readers above, naming its
    // column, when the stored value could only reach another device or none: IP holding an
    // IPv6 address (the link is IPv4 only), Porta outside 1..65535, or a serial number in
    // Identificador longer than five characters.
    QString host() const;
    int port() const;
    QString serialNumber() const;

  private:
    QHash<QString, QVariant> values_;
    qint64 rowId_ = 0;
};
