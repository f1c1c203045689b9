#include "registry/SiteStore.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <sqlite3.h>

#include <QLocale>
#include <QRegularExpression>
#include <limits>

#include "registry/Channels.h"
#include "registry/SiteNames.h"

namespace {

QString conversionError(const QString& column, const QVariant& value, const char* expected) {
    const QString shown = value.isNull() ? QStringLiteral("vazio") : "'" + value.toString() + "'";
    return QStringLiteral("Valor inválido na coluna %1: %2 não é %3.")
        .arg(column, shown, QString::fromUtf8(expected));
}

QVariant columnValue(const SQLite::Column& column) {
    switch (column.getType()) {
        case SQLITE_INTEGER:
            return QVariant::fromValue<qint64>(column.getInt64());
        case SQLITE_FLOAT:
            return column.getDouble();
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            return QString::fromUtf8(column.getText());
        default:
            return QVariant();
    }
}

// Guards the only place where a column name is spliced into SQL text.
std::string checkedColumn(const QString& column) {
    if (!Database::siteColumns().contains(column)) {
        throw Database::Error(QStringLiteral("Coluna desconhecida: %1").arg(column));
    }
    return Database::quoted(column);
}

// A new row with these columns, one placeholder each.
std::string insertSql(const QStringList& columns) {
    std::string names, marks;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        names += (i ? ", " : "") + checkedColumn(columns[i]);
        marks += i ? ", ?" : "?";
    }
    return "INSERT INTO Bd_Valores (" + names + ") VALUES (" + marks + ")";
}

void bindValue(SQLite::Statement& statement, int index, const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::UnknownType:
            statement.bind(index);
            break;
        case QMetaType::Bool:
            statement.bind(index, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            statement.bind(index, static_cast<int64_t>(value.toLongLong()));
            break;
        default:
            statement.bind(index, value.toString().toStdString());
    }
}

SiteRow currentRow(SQLite::Statement& query) {
    QHash<QString, QVariant> values;
    for (int i = 0; i < query.getColumnCount(); ++i) {
        values.insert(QString::fromUtf8(query.getColumnName(i)), columnValue(query.getColumn(i)));
    }
    return SiteRow(std::move(values));
}

SiteRow readRow(SQLite::Database& db, qint64 rowid) {
    SQLite::Statement query(db, "SELECT * FROM Bd_Valores WHERE rowid = ?");
    query.bind(1, static_cast<int64_t>(rowid));
    return query.executeStep() ? currentRow(query) : SiteRow();
}

// Database failures reach the operator in Portuguese, as Database::Error: an OperatorError like
// every other error of the store.
template <typename Work>
auto guarded(SQLite::Database* db, Work&& work) {
    if (!db)
        throw Database::Error(QStringLiteral("O banco de dados não está aberto."));
    try {
        return work(*db);
    } catch (const SQLite::Exception& e) {
        throw Database::errorFor(QString::fromStdString(db->getFilename()), e, false,
                                 QStringLiteral("Bd_Valores"));
    }
}

std::optional<qint64> firstRowId(SQLite::Database& db) {
    const SQLite::Column first = db.execAndGet("SELECT min(rowid) FROM Bd_Valores");
    if (first.isNull())
        return std::nullopt;
    return first.getInt64();
}

}  // namespace

QString SiteRow::text(const QString& column) const {
    const QVariant value = values_.value(column);
    return value.isNull() ? QString() : value.toString();
}

int SiteRow::integer(const QString& column) const {
    const qint64 wide = integer64(column);
    if (wide < INT32_MIN || wide > INT32_MAX)
        throw OperatorError(conversionError(column, values_.value(column), "um número inteiro"));
    return static_cast<int>(wide);
}

qint64 SiteRow::integer64(const QString& column) const {
    const QVariant value = values_.value(column);
    bool ok = false;
    qint64 result = 0;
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
    const QString ip = text(QStringLiteral("IP"));
    if (ip.contains(':')) {
        throw OperatorError(
            conversionError(QStringLiteral("IP"), ip, "um nome de host ou um endereço IPv4"));
    }
    return ip;
}

int SiteRow::port() const {
    const QString column = QStringLiteral("Porta");
    const qint64 number = integer64(column);
    if (number < 1 || number > 65535)
        throw OperatorError(
            conversionError(column, values_.value(column), "uma porta de 1 a 65535"));
    return int(number);
}

QString SiteRow::serialNumber() const {
    const QString column = QStringLiteral("Identificador");
    const QString serial = serialNumberOf(text(column));
    // Cut to five characters it would address another device; whole, none.
    if (serial.size() > field_limits::kSerial) {
        throw OperatorError(conversionError(column, values_.value(column),
                                            "um número de série de até 5 caracteres"));
    }
    return serial;
}

bool SiteRow::boolean(const QString& column) const {
    const QVariant value = values_.value(column);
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

void SiteStore::requireOpen() const {
    guarded(db_, [](SQLite::Database&) {});
}

int SiteStore::countRows() {
    return guarded(db_, [&](SQLite::Database& db) {
        return db.execAndGet("SELECT count(*) FROM Bd_Valores").getInt();
    });
}

SiteRow SiteStore::readSettings() {
    return guarded(db_, [&](SQLite::Database& db) {
        const auto first = firstRowId(db);
        return first ? readRow(db, *first) : SiteRow();
    });
}

void SiteStore::updateSettings(const QList<QPair<QString, QVariant>>& values) {
    return guarded(db_, [&](SQLite::Database& db) {
        if (values.isEmpty())
            return;
        const auto first = firstRowId(db);
        std::string sql;
        if (first) {
            sql = "UPDATE Bd_Valores SET ";
            for (qsizetype i = 0; i < values.size(); ++i) {
                sql += (i ? ", " : "") + checkedColumn(values[i].first) + " = ?";
            }
            sql += " WHERE rowid = ?";
        } else {
            QStringList columns;
            for (const auto& [column, value] : values)
                columns << column;
            sql = insertSql(columns);
        }
        SQLite::Statement statement(db, sql);
        int index = 1;
        for (const auto& [column, value] : values)
            bindValue(statement, index++, value);
        if (first)
            statement.bind(index, static_cast<int64_t>(*first));
        statement.exec();
    });
}

QStringList SiteStore::listSites() {
    return guarded(db_, [&](SQLite::Database& db) {
        QStringList names;
        SQLite::Statement query(db,
                                "SELECT Local FROM Bd_Valores ORDER BY rowid LIMIT -1 OFFSET 1");
        while (query.executeStep())
            names << QString::fromUtf8(query.getColumn(0).getText());
        return names;
    });
}

QList<SiteRow> SiteStore::sites() {
    return guarded(db_, [&](SQLite::Database& db) {
        QList<SiteRow> rows;
        SQLite::Statement query(db, "SELECT * FROM Bd_Valores ORDER BY rowid LIMIT -1 OFFSET 1");
        while (query.executeStep())
            rows << currentRow(query);
        return rows;
    });
}

QList<SiteEntry> SiteStore::siteEntries() {
    return guarded(db_, [&](SQLite::Database& db) {
        QList<SiteEntry> entries;
        SQLite::Statement query(
            db, "SELECT rowid, Local FROM Bd_Valores ORDER BY rowid LIMIT -1 OFFSET 1");
        while (query.executeStep()) {
            entries.append(
                {query.getColumn(0).getInt64(), QString::fromUtf8(query.getColumn(1).getText())});
        }
        return entries;
    });
}

SiteRow SiteStore::selectSite(const QString& name) {
    return guarded(db_, [&](SQLite::Database& db) {
        SQLite::Statement query(db, "SELECT rowid, Local FROM Bd_Valores ORDER BY rowid");
        std::optional<qint64> reached;
        bool first = true;
        while (query.executeStep()) {
            reached = query.getColumn(0).getInt64();
            if (first) {
                first = false;  // the settings row is never a site
                continue;
            }
            if (QString::fromUtf8(query.getColumn(1).getText()) == name)
                break;
        }
        selected_ = reached;  // no match leaves the last row reached, as the table walk does
        return reached ? readRow(db, *reached) : SiteRow();
    });
}

SiteRow SiteStore::selectedRow() {
    return guarded(
        db_, [&](SQLite::Database& db) { return selected_ ? readRow(db, *selected_) : SiteRow(); });
}

SiteRow SiteStore::selectedSite() {
    return guarded(db_, [&](SQLite::Database& db) {
        if (!selected_ || selected_ == firstRowId(db))
            return SiteRow();
        return readRow(db, *selected_);
    });
}

SiteRow SiteStore::findSite(const QString& name) {
    return guarded(db_, [&](SQLite::Database& db) {
        SQLite::Statement query(
            db, "SELECT rowid, Local FROM Bd_Valores ORDER BY rowid LIMIT -1 OFFSET 1");
        while (query.executeStep()) {
            if (QString::fromUtf8(query.getColumn(1).getText()) == name) {
                selected_ = query.getColumn(0).getInt64();
                return readRow(db, *selected_);
            }
        }
        return SiteRow();
    });
}

SiteRow SiteStore::selectRow(qint64 rowId) {
    return guarded(db_, [&](SQLite::Database& db) {
        if (rowId == firstRowId(db))
            return SiteRow();
        SiteRow row = readRow(db, rowId);
        if (!row.isEmpty())
            selected_ = rowId;
        return row;
    });
}

void SiteStore::appendSite(const NewSite& site) {
    return guarded(db_, [&](SQLite::Database& db) {
        using namespace channel_columns;
        QStringList columns{"Local", "IP", "Porta", "Identificador"};
        QList<QVariant> values{site.name, site.ip, site.port, site.identifier};
        for (int n = 1; n <= kChannels; ++n) {
            columns << of(kInputName, n) << of(kInputNormallyClosed, n) << of(kInputSound, n)
                    << of(kOutputName, n) << of(kOutputPulse, n) << of(kOutputTime, n);
            values << QString(" ") << false << false << QString(" ") << false << 0;
        }
        SQLite::Statement insert(db, insertSql(columns));
        for (qsizetype i = 0; i < values.size(); ++i)
            bindValue(insert, int(i) + 1, values[i]);
        insert.exec();
    });
}

void SiteStore::updateChannel(int position, const QString& name, bool pulseOrNf,
                              const QVariant& timeOrSound) {
    return guarded(db_, [&](SQLite::Database& db) {
        if (!selected_)
            throw OperatorError(QStringLiteral("Nenhum local selecionado."));
        if (position < 1 || position > 2 * kChannels) {
            throw OperatorError(QStringLiteral("Canal inválido: %1").arg(position));
        }
        using namespace channel_columns;
        const bool input = position <= kChannels;
        const int n = input ? position : position - kChannels;
        const QString nameColumn = of(input ? kInputName : kOutputName, n);
        const QString flagColumn = of(input ? kInputNormallyClosed : kOutputPulse, n);
        const QString lastColumn = of(input ? kInputSound : kOutputTime, n);
        const std::string sql = "UPDATE Bd_Valores SET " + checkedColumn(nameColumn) + " = ?, " +
                                checkedColumn(flagColumn) + " = ?, " + checkedColumn(lastColumn) +
                                " = ? WHERE rowid = ?";
        SQLite::Statement update(db, sql);
        bindValue(update, 1, name);
        bindValue(update, 2, pulseOrNf);
        if (input) {
            bindValue(update, 3, timeOrSound.toBool());
        } else {
            // A time that is not a whole number would sit in the file as text and stop every
            // later load of the site; refuse it before anything of the channel is stored.
            bool ok = false;
            const qlonglong time = timeOrSound.toString().trimmed().toLongLong(&ok);
            if (!ok)
                throw OperatorError(conversionError(lastColumn, timeOrSound, "um número inteiro"));
            update.bind(3, static_cast<int64_t>(time));
        }
        update.bind(4, static_cast<int64_t>(*selected_));
        update.exec();
    });
}

void SiteStore::deleteSelected() {
    return guarded(db_, [&](SQLite::Database& db) {
        const auto first = firstRowId(db);
        if (!selected_ || selected_ == first)
            return;
        SQLite::Statement remove(db, "DELETE FROM Bd_Valores WHERE rowid = ?");
        remove.bind(1, static_cast<int64_t>(*selected_));
        remove.exec();
        selected_.reset();
    });
}

void SiteStore::deleteAll() {
    return guarded(db_, [&](SQLite::Database& db) {
        db.exec("DELETE FROM Bd_Valores");
        selected_.reset();
    });
}

qint64 SiteStore::countOutputCommand() {
    const QString column = QStringLiteral("BT2t");
    return guarded(db_, [&](SQLite::Database& db) {
        SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
        const SiteRow settings = readSettings();
        const qint64 counted =
            settings.text(column).trimmed().isEmpty() ? 0 : settings.integer64(column);
        const qint64 next = counted < std::numeric_limits<qint64>::max() ? counted + 1 : counted;
        updateSettings({{column, next}});
        transaction.commit();
        return next;
    });
}

SiteRow SiteStore::selectSiteAt(int position) {
    return guarded(db_, [&](SQLite::Database& db) {
        if (position < 1)
            return SiteRow();
        SQLite::Statement query(db, "SELECT rowid FROM Bd_Valores ORDER BY rowid LIMIT 1 OFFSET ?");
        query.bind(1, position);  // the settings row is skipped: offset 1 is the first site
        if (!query.executeStep())
            return SiteRow();
        selected_ = query.getColumn(0).getInt64();
        return readRow(db, *selected_);
    });
}

void SiteStore::updateSelectedAddress(const QString& ip, const QString& port,
                                      const QString& identifier) {
    return guarded(db_, [&](SQLite::Database& db) {
        if (!selected_ || selected_ == firstRowId(db))
            throw OperatorError(QStringLiteral("Nenhum local selecionado."));
        SQLite::Statement update(db,
                                 "UPDATE Bd_Valores SET IP = ?, Porta = ?, Identificador = ? "
                                 "WHERE rowid = ?");
        bindValue(update, 1, ip);
        bindValue(update, 2, port);
        bindValue(update, 3, identifier);
        update.bind(4, static_cast<int64_t>(*selected_));
        update.exec();
    });
}

void SiteStore::renameSelected(const QString& name) {
    return guarded(db_, [&](SQLite::Database& db) {
        if (!selected_ || selected_ == firstRowId(db))
            throw OperatorError(QStringLiteral("Nenhum local selecionado."));
        SQLite::Statement update(db, "UPDATE Bd_Valores SET Local = ? WHERE rowid = ?");
        bindValue(update, 1, name);
        update.bind(2, static_cast<int64_t>(*selected_));
        update.exec();
    });
}

QString serialNumberOf(const QString& identifier) {
    const qsizetype colon = identifier.indexOf(':');
    if (colon < 0)
        return QString();
    return identifier.mid(colon + 1).trimmed();
}

QString operatorUpper(const QString& text) {
    return QLocale().toUpper(text);
}

void checkHost(const QString& host) {
    if (host.contains(':')) {
        throw RefusedValue(
            QStringLiteral("O endereço (IP / Dom) deve ser um nome de host ou um endereço IPv4; "
                           "endereços IPv6 não são aceitos."));
    }
}

int checkPort(const QString& port) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    const int number = digits.match(port).hasMatch() ? port.toInt() : 0;
    if (number < 1 || number > 65535) {
        throw RefusedValue(QStringLiteral("A porta deve ser um número inteiro de 1 a 65535."));
    }
    return number;
}

QString checkSerial(const QString& serial, QString* serialInField) {
    const QString serialText = QStringLiteral("O número de série (ID) deve ter 5 dígitos.");
    // Zero-filling only ever lengthens: a longer serial cut to five characters, or a negative
    // one stored with its sign, would address another device.
    bool isNumber = false;
    const qlonglong number = serial.toLongLong(&isNumber);
    if (serial.size() > field_limits::kSerial || (isNumber && number < 0))
        throw RefusedValue(serialText);
    QString stored = serial;
    if (stored.size() != field_limits::kSerial) {
        if (!isNumber) {
            throw RefusedValue(QStringLiteral("'%1' não é um número inteiro válido.").arg(stored));
        }
        // The field keeps at most its first five characters of the zero-filled number.
        stored = QStringLiteral("%1")
                     .arg(number, field_limits::kSerial, 10, QLatin1Char('0'))
                     .left(field_limits::kSerial);
        if (serialInField)
            *serialInField = stored;
    }
    if (stored.size() != field_limits::kSerial)
        throw RefusedValue(serialText);
    // Every frame carries the serial as five bytes: a blank is lost when the serial is read back
    // (it is trimmed), and a letter outside ASCII takes more than one byte.
    for (const QChar c : stored) {
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f) {
            throw RefusedValue(
                QStringLiteral("O número de série (ID) deve ter 5 caracteres sem espaços nem "
                               "acentos: \"%1\".")
                    .arg(stored));
        }
    }
    return stored;
}

QString checkNewSite(const QString& name, const QString& host, const QString& port,
                     const QString& serial, int rowsInTable, const QStringList& registered,
                     QString* serialInField) {
    if (name.isEmpty() || host.isEmpty() || serial.isEmpty() || port.isEmpty()) {
        throw RefusedValue(
            QStringLiteral("Preencha todos os campos com as informações solicitadas."));
    }
    const QString stored = checkSerial(serial, serialInField);
    checkHost(host);
    checkPort(port);
    checkSiteName(name);
    // Sites are told apart by name in the list: a second one of the same name could be taken
    // for the first and have another installation's relays switched.
    for (const QString& registeredName : registered) {
        if (registeredName.trimmed() == name.trimmed()) {
            throw OperatorError(QStringLiteral("Já existe um local cadastrado com o nome \"%1\".")
                                    .arg(registeredName));
        }
    }
    if (rowsInTable >= kMaxRows) {
        throw OperatorError(QStringLiteral("Esta versão permite apenas 20 cadastros."));
    }
    return stored;
}

QString pulseTimePrompt() {
    return QStringLiteral("Insira o tempo entre %1 e %2 milissegundos.")
        .arg(kMinPulseMs)
        .arg(kMaxPulseMs);
}

ZeroPulseError::ZeroPulseError()
    : RefusedValue(QStringLiteral("O tempo de pulso não pode ser zero.")) {}

int wholeMilliseconds(const QString& time) {
    bool ok = false;
    const int number = time.trimmed().toInt(&ok);
    if (!ok) {
        throw RefusedValue(
            QStringLiteral("Tempo inválido: '%1' não é um número inteiro de milissegundos.")
                .arg(time));
    }
    return number;
}

QString correctPulseTime(const QString& time) {
    if (time.isEmpty() || time == QLatin1String("0"))
        throw ZeroPulseError();
    QString corrected = time;
    if (wholeMilliseconds(corrected) < kMinPulseMs)
        corrected = QString::number(kMinPulseMs);
    if (wholeMilliseconds(corrected) > kMaxPulseMs)
        corrected = QString::number(kMaxPulseMs);
    return corrected;
}

void saveChannel(SiteStore& store, const ChannelEntry& entry) {
    checkVisibleText(entry.name, QStringLiteral("O nome do canal"));
    const bool output = entry.position > kChannels;
    const QString name = operatorUpper(entry.name);
    if (!output) {
        store.updateChannel(entry.position, name, entry.pulseOrNf, entry.sound);
        return;
    }
    const QString time = entry.pulseOrNf ? correctPulseTime(entry.time) : entry.time;
    store.updateChannel(entry.position, name, entry.pulseOrNf, wholeMilliseconds(time));
}

void checkNewPassword(const QString& password) {
    if (password.isEmpty() || password.size() > kMaxPasswordLength) {
        throw RefusedValue(
            QStringLiteral("A senha deve ter de 1 a %1 caracteres.").arg(kMaxPasswordLength));
    }
}
