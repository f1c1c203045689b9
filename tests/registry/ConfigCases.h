#pragma once

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <QList>
#include <QString>

#include "registry/Channels.h"
#include "registry/SiteStore.h"

// Cases whose rules the editor and quiv16e-db share: the same table runs through the editor's
// buttons and through the commands.

inline const QString kFillInText =
    QStringLiteral("Preencha todos os campos com as informações solicitadas.");
inline const QString kBadPortText =
    QStringLiteral("A porta deve ser um número inteiro de 1 a 65535.");
inline const QString kTwentySitesText = QStringLiteral("Esta versão permite apenas 20 cadastros.");
inline const QString kSerialText = QStringLiteral("O número de série (ID) deve ter 5 dígitos.");
inline const QString kIpv6Text = QStringLiteral(
    "O endereço (IP / Dom) deve ser um nome de host ou um endereço IPv4; "
    "endereços IPv6 não são aceitos.");
inline const QString kZeroPulseText = QStringLiteral("O tempo de pulso não pode ser zero.");

// Every site deleted, the settings row kept: each case starts from the same table.
inline void removeAllSites(SQLite::Database& db) {
    db.exec("DELETE FROM Bd_Valores WHERE rowid > (SELECT min(rowid) FROM Bd_Valores)");
}

// GRAVAR NOVO / add-site.
struct NewSiteCase {
    QString nome, ip, porta, serie;
    int sitesBefore;  // sites registered before the attempt, named L1, L2...
    QString message;  // empty: accepted without an error
    QString stored;   // serial stored when accepted
};

inline const QList<NewSiteCase>& newSiteCases() {
    static const QList<NewSiteCase> cases{
        {"", "127.0.0.1", "5000", "1", 0, kFillInText, {}},
        {"A", "", "5000", "1", 0, kFillInText, {}},
        {"A", "127.0.0.1", "5000", "", 0, kFillInText, {}},
        {"A", "127.0.0.1", "", "1", 0, kFillInText, {}},
        {"A", "127.0.0.1", "5000", "7", 0, {}, "00007"},
        {"A", "127.0.0.1", "5000", "12345", 0, {}, "12345"},
        {"A", "127.0.0.1", "5000", "ab123", 0, {}, "ab123"},
        {"A", "127.0.0.1", "5000", "12x", 0, "'12x' não é um número inteiro válido.", {}},
        // Cut to five characters or stored with its sign, the serial would address another
        // device.
        {"A", "127.0.0.1", "5000", "123456", 0, kSerialText, {}},
        {"A", "127.0.0.1", "5000", QString(40, '7'), 0, kSerialText, {}},
        {"A", "127.0.0.1", "5000", "-7", 0, kSerialText, {}},
        {"A", "127.0.0.1", "5000", "-0007", 0, kSerialText, {}},
        // The link is IPv4 only: an IPv6 address could never be reached.
        {"A", "::1", "5000", "1", 0, kIpv6Text, {}},
        {"A", "[fe80::1]", "5000", "1", 0, kIpv6Text, {}},
        {"A", "host.example", "5000", "1", 0, {}, "00001"},
        // A second site of a registered name would be taken for the first in the list.
        {"L1", "127.0.0.1", "5000", "1", 1, "Já existe um local cadastrado com o nome \"L1\".", {}},
        {" L1 ",
         "127.0.0.1",
         "5000",
         "1",
         1,
         "Já existe um local cadastrado com o nome \"L1\".",
         {}},
        {"l1", "127.0.0.1", "5000", "1", 1, {}, "00001"},
        // The tools read "#N" as the N-th site: a site of that name would be another site to
        // them. A name of blanks only shows as no name at all.
        {"#1",
         "127.0.0.1",
         "5000",
         "1",
         1,
         "O nome do local não pode ter a forma #N (#1): #N indica o N-ésimo local da lista nos "
         "comandos quiv16e-db e quiv16e-ctl.",
         {}},
        {"   ",
         "127.0.0.1",
         "5000",
         "1",
         0,
         "O nome do local não pode ser feito só de espaços.",
         {}},
        {"#1a", "127.0.0.1", "5000", "1", 0, {}, "00001"},
        // Every frame carries the serial as five ASCII bytes; a blank is trimmed when it is read.
        {"A",
         "127.0.0.1",
         "5000",
         " 1234",
         0,
         "O número de série (ID) deve ter 5 caracteres sem espaços nem acentos: \" 1234\".",
         {}},
        {"A",
         "127.0.0.1",
         "5000",
         "1234ã",
         0,
         "O número de série (ID) deve ter 5 caracteres sem espaços nem acentos: \"1234ã\".",
         {}},
        // A port that is not 1..65535 would sit in the file as text or as an unusable number,
        // and the site could never be loaded again.
        {"A", "127.0.0.1", "abc", "1", 0, kBadPortText, {}},
        {"A", "127.0.0.1", "0", "1", 0, kBadPortText, {}},
        {"A", "127.0.0.1", "65536", "1", 0, kBadPortText, {}},
        {"A", "127.0.0.1", "99999", "1", 0, kBadPortText, {}},
        {"A", "127.0.0.1", "-1", "1", 0, kBadPortText, {}},
        {"A", "127.0.0.1", "65535", "1", 0, {}, "00001"},
        {"A", "127.0.0.1", "1", "1", 19, {}, "00001"},
        {"A", "127.0.0.1", "1", "1", 20, kTwentySitesText, {}},
    };
    return cases;
}

// GRAVAR VALOR / set-channel, on a fresh site whose channels are blank.
struct ChannelCase {
    int position;  // 1..16 input, 17..32 output
    QString name;
    bool flag;  // NF or Pulso
    bool sound;
    QString time;
    QString message;  // empty: stored without a message
    QString storedName;
    int storedTime;  // outputs
};

inline const QList<ChannelCase>& channelCases() {
    static const QList<ChannelCase> cases{
        // Pulsed outputs: the time is held to 100..4000.
        {17, "luz", true, false, "50", {}, "LUZ", 100},
        {18, "sirene", true, false, "5000", {}, "SIRENE", 4000},
        {19, "trava", true, false, "00", {}, "TRAVA", 100},
        {20, "x", true, false, "250", {}, "X", 250},
        {21, "x", true, false, "0", kZeroPulseText, {}, 0},
        {22, "x", true, false, "", kZeroPulseText, {}, 0},
        // Outputs that are not pulsed keep the time as typed.
        {23, "bomba", false, false, "0", {}, "BOMBA", 0},
        {24, "bomba", false, false, "9999", {}, "BOMBA", 9999},
        // A time that is not a whole number stores nothing.
        {25,
         "x",
         true,
         false,
         "12a",
         "Tempo inválido: '12a' não é um número inteiro de "
         "milissegundos.",
         {},
         0},
        {26,
         "x",
         false,
         false,
         "1 2",
         "Tempo inválido: '1 2' não é um número inteiro de "
         "milissegundos.",
         {},
         0},
        // Inputs: the name in the locale's upper case, the time ignored.
        {5, "portão de serviço", true, true, "abc", {}, "PORTÃO DE SERVIÇO", 0},
        {16, "ação", false, true, "", {}, "AÇÃO", 0},
    };
    return cases;
}

// The stored channel of an accepted case: its name and its options, read back from the row.
inline void expectStoredChannel(const SiteRow& row, const ChannelCase& c) {
    using namespace channel_columns;
    const bool input = c.position <= kChannels;
    const int n = input ? c.position : c.position - kChannels;
    EXPECT_EQ(row.text(of(input ? kInputName : kOutputName, n)), c.storedName);
    if (input) {
        EXPECT_EQ(row.boolean(of(kInputNormallyClosed, n)), c.flag);
        EXPECT_EQ(row.boolean(of(kInputSound, n)), c.sound);
    } else {
        EXPECT_EQ(row.boolean(of(kOutputPulse, n)), c.flag);
        EXPECT_EQ(row.integer(of(kOutputTime, n)), c.storedTime);
    }
}
