#include "registry/SiteRules.h"

#include <QLocale>
#include <QRegularExpression>

#include "registry/Channels.h"
#include "registry/SiteNames.h"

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
    QString stored = checkSerial(serial, serialInField);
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

void checkNewPassword(const QString& password) {
    if (password.isEmpty() || password.size() > kMaxPasswordLength) {
        throw RefusedValue(
            QStringLiteral("A senha deve ter de 1 a %1 caracteres.").arg(kMaxPasswordLength));
    }
}
