/*
 * Tests the site rules' checks and conversions and the typed readers of SiteRow. The readers are
 * tried on values written straight into Bd_Valores by SQL: integers, texts and NULL. The rule
 * functions refuse by throwing OperatorError, which errorOf turns into message text so each case
 * compares one string. checkNewSite cases come partly from newSiteCases() and partly from the list
 * here, each giving either the expected message or the zero-filled serial stored.
 */
#include <gtest/gtest.h>

#include <QVariant>

#include "registry/SiteNames.h"
#include "registry/SiteRules.h"
#include "tests/registry/ConfigCases.h"
#include "tests/registry/StoreFixture.h"

namespace {

// Runs the action and returns the message of an OperatorError it throws, or an empty string when
// it throws none; any other exception passes on to the test.
QString errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const OperatorError& e) {
        return e.message();
    }
    return QString();
}

}  // namespace

// Values as they sit in the file: written by us (integers), by other programs (texts) or left
// NULL.
class SiteRowReaders : public StoreFixture {
  protected:
    // Runs a statement on the fixture's database and returns the settings row read afterwards, so
    // each test sees values exactly as raw SQL left them.
    SiteRow settingsAfter(const char* sql) {
        exec(sql);
        return store.readSettings();
    }
};

TEST_F(SiteRowReaders, BooleansReadFromNumbersAndTexts) {
    // The texts 'true' and 'False' and the text '1' are read alongside the integers 1 and 0, so
    // the reader accepts all these spellings.
    const SiteRow row = settingsAfter(
        "UPDATE Bd_Valores SET E1nf = 1, E2nf = 0, E3nf = 'true', E4nf = 'False', E5nf = '1'");
    EXPECT_TRUE(row.boolean("E1nf"));
    EXPECT_FALSE(row.boolean("E2nf"));
    EXPECT_TRUE(row.boolean("E3nf"));
    EXPECT_FALSE(row.boolean("E4nf"));
    EXPECT_TRUE(row.boolean("E5nf"));
}

TEST_F(SiteRowReaders, IntegersReadFromNumbersAndNumericTexts) {
    const SiteRow row =
        settingsAfter("UPDATE Bd_Valores SET Porta = 5000, BT1t = ' 250 ', BT4n = '00'");
    EXPECT_EQ(row.integer("Porta"), 5000);
    EXPECT_EQ(row.integer("BT1t"), 250);
    EXPECT_EQ(row.integer("BT4n"), 0);
    EXPECT_EQ(row.text("Porta"), "5000");
}

TEST_F(SiteRowReaders, ValuesThatDoNotConvertNameTheirColumn) {
    const SiteRow row = settingsAfter(
        "UPDATE Bd_Valores SET E7nf = NULL, BT3p = 2, E8som = 'sim', Porta = 'abc', BT5t = 1.5, "
        "Ultimo_evento = 99999999999");
    struct Case {
        const char* column;
        std::function<void()> read;
    };
    const Case cases[] = {
        {"E7nf", [&] { row.boolean("E7nf"); }},
        {"BT3p", [&] { row.boolean("BT3p"); }},
        {"E8som", [&] { row.boolean("E8som"); }},
        {"Porta", [&] { row.integer("Porta"); }},
        {"BT5t", [&] { row.integer("BT5t"); }},
        {"Ultimo_evento", [&] { row.integer("Ultimo_evento"); }},
        {"BT9t", [&] { row.integer("BT9t"); }},  // NULL
    };
    for (const Case& c : cases) {
        const QString message = errorOf(c.read);
        // On failure the output shows the column and the message actually received.
        EXPECT_TRUE(message.contains(c.column)) << c.column << ": " << message.toStdString();
    }
}

// Only the first colon splits, so "a:b:c" keeps "b:c". Blanks around the serial are trimmed, and a
// text with no colon, or with nothing after it, gives an empty serial.
TEST(serialNumberOf, TakesWhatFollowsTheFirstColonWithoutBlanks) {
    const std::pair<QString, QString> cases[] = {
        {"X:00123", "00123"},
        {"KOR:06789", "06789"},
        {"sem dois pontos", ""},
        {"a:b:c", "b:c"},
        {"KOR:  06789  ", "06789"},
        {":12345", "12345"},
        {"", ""},
        {"KOR:", ""},
    };
    for (const auto& [identificador, serial] : cases)
        EXPECT_EQ(serialNumberOf(identificador), serial) << identificador.toStdString();
}

// Accented letters such as ã and ç are upper-cased along with plain ASCII, while digits and blanks
// stay as they are.
TEST(operatorUpper, UsesLinguisticUpperCase) {
    EXPECT_EQ(operatorUpper("portão"), "PORTÃO");
    EXPECT_EQ(operatorUpper("ação 1"), "AÇÃO 1");
}

TEST(checkNewSite, ZeroFillsAndChecksInOrder) {
    QList<NewSiteCase> cases = newSiteCases();
    // Each case gives name, IP, port, serial, the number of sites already registered, the expected
    // message (empty when accepted) and the stored serial (empty when refused). The last case
    // stores serial "1" as "00001", and its accented letters, numero sign and en dash pass the
    // visible-text check.
    cases += {
        {"n", "h", "1", "7", 29, kTwentySitesText, {}},
        // The empty-field check comes before the serial and the row limit.
        {"", "h", "1", "abc", 20, kFillInText, {}},
        // Invisible and direction-changing characters are refused as control characters are:
        // such a name would look like another site's in the list.
        {"LOJA\u200B",
         "h",
         "1",
         "1",
         0,
         "O nome do local contém um caractere invisível ou que muda a direção do texto (U+200B); "
         "o painel não aceita esses caracteres.",
         {}},
        {"\u202E10 AJOL",
         "h",
         "1",
         "1",
         0,
         "O nome do local contém um caractere invisível ou que muda a direção do texto (U+202E); "
         "o painel não aceita esses caracteres.",
         {}},
        {"A\u2028B",
         "h",
         "1",
         "1",
         0,
         "O nome do local contém um caractere invisível ou que muda a direção do texto (U+2028); "
         "o painel não aceita esses caracteres.",
         {}},
        {"A\nB",
         "h",
         "1",
         "1",
         0,
         "O nome do local contém um caractere de controle (U+000A), como nova linha, tabulação "
         "ou escape; o painel não aceita esses caracteres.",
         {}},
        {"PORTÃO Nº 2 – ÁREA", "h", "1", "1", 0, {}, "00001"},
    };
    for (const NewSiteCase& c : cases) {
        SCOPED_TRACE((c.nome + "|" + c.porta + "|" + c.serie + "|" + QString::number(c.sitesBefore))
                         .toStdString());
        QString stored;
        QStringList registered;
        for (int n = 1; n <= c.sitesBefore; ++n)
            registered << QString("L%1").arg(n);
        // The check counts the table's rows: the sites and the settings row.
        const QString message = errorOf([&] {
            // The row count passed is sitesBefore + 1 because the settings row sits in the same
            // table: 29 sites make 30 rows.
            stored = checkNewSite(c.nome, c.ip, c.porta, c.serie, c.sitesBefore + 1, registered);
        });
        // An accepted case expects an empty message; a refused one leaves stored empty, as the
        // assignment inside the lambda never runs.
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(stored, c.stored);
    }
}

TEST(checkNewSite, SerialThatIsNotANumberGivesTheConversionMessage) {
    // "1a" and "12.5" show that a serial with a numeric prefix or a fraction is refused too, and
    // the message quotes the serial as entered.
    for (const QString serie : {"abc", "1a", "12.5"}) {
        const QString message = errorOf([&] { checkNewSite("n", "h", "1", serie, 1, {}); });
        EXPECT_TRUE(message.contains(serie) && message.contains("número inteiro"))
            << message.toStdString();
    }
}

TEST(checkVisibleText, RefusesInvisibleCharactersInAChannelName) {
    EXPECT_EQ(errorOf([] { checkVisibleText("SIRENE\u200B", "O nome do canal"); }),
              "O nome do canal contém um caractere invisível ou que muda a direção do texto "
              "(U+200B); o painel não aceita esses caracteres.");
    // A single blank is accepted because it is the text a new channel name holds.
    EXPECT_NO_THROW(checkVisibleText(" ", "O nome do canal")) << "the blank of a new channel";
}

// The limit counts characters: "açãoAÇÃO 12" has eleven, accented letters included. Exactly twelve
// pass, while an empty entry and thirteen both give the same message.
TEST(checkNewPassword, AcceptsOneToTwelveCharacters) {
    EXPECT_NO_THROW(checkNewPassword("1"));
    EXPECT_NO_THROW(checkNewPassword("açãoAÇÃO 12"));
    EXPECT_NO_THROW(checkNewPassword(QString(12, 'x')));
    EXPECT_EQ(errorOf([] { checkNewPassword(""); }), "A senha deve ter de 1 a 12 caracteres.");
    EXPECT_EQ(errorOf([] { checkNewPassword(QString(13, 'x')); }),
              "A senha deve ter de 1 a 12 caracteres.");
}
