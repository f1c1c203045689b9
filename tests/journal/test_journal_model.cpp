/*
 * Tests of the journal model's ring of 500 slots. An append fills a row from the clock and the set
 * host, the 500th append wraps the counter back to 1, and a clear restarts at slot one. Other
 * tests derive the start slot from the stored counter, the loaded rows and the history's newest
 * row. The last test checks the clock's locale-dependent date and time texts. The tests build
 * their rows with the fixture's fixedRows and the local append helper.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <QRegularExpression>
#include <QSignalSpy>

#include "journal/Clock.h"
#include "tests/journal/JournalFixture.h"

namespace {

// A fresh model shows the bare title; after appends or a clear, the caption is this prefix
// followed by a slot number.
const QString kCaption = QStringLiteral("Registro de Eventos : ");

// Names rows prefix1 to prefixN, so a cell's Evento tells which call wrote it, e.g. "A2" in the
// second slot.
void append(JournalModel& journal, int count, const QString& prefix = QStringLiteral("E")) {
    for (int i = 1; i <= count; ++i)
        journal.RegistraEvento(prefix + QString::number(i), QStringLiteral("E1-ON"),
                               QStringLiteral("AB123"));
}

}  // namespace

TEST(JournalModel, AppendFillsTheRowFromTheClockAndTheClientsHost) {
    JournalModel journal;
    EXPECT_EQ(journal.caption(), "Registro de Eventos");
    journal.RegistraEvento("Programa", "Iniciado", "- - - - -");  // no host set yet
    journal.setHost("127.0.0.20");
    journal.RegistraEvento("Saída S3", "Ligada", "AB123");

    EXPECT_EQ(journal.cell(0, 0), "1");
    // The first row was written before setHost, so its host cell is empty.
    EXPECT_EQ(journal.cell(0, 5), "");
    EXPECT_EQ(journal.cell(0, 6), "- - - - -");
    // Row 1's date and time cells are compared with themselves here, because the clock's moment is
    // not fixed; the patterns below check their shape.
    for (int c = 0; c < JournalModel::kColumns; ++c)
        EXPECT_EQ(journal.cell(1, c),
                  QStringList({"2", "Saída S3", "Ligada", journal.cell(1, 3), journal.cell(1, 4),
                               "127.0.0.20", "AB123", ""})[c]);
    EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d{4}$").match(journal.cell(1, 3)).hasMatch())
        << journal.cell(1, 3).toStdString();
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(journal.cell(1, 4)).hasMatch())
        << journal.cell(1, 4).toStdString();
    EXPECT_EQ(journal.caption(), kCaption + "2");
    // Num_evento is the next slot to write: two appends leave it at 3.
    EXPECT_EQ(journal.Num_evento(), 3);
    EXPECT_TRUE(journal.SemaforoVerde());
}

TEST(JournalModel, TheFiveHundredthAppendWrapsAndRow500IsNeverWritten) {
    JournalModel journal;
    QSignalSpy selection(&journal, &JournalModel::selectionRequested);
    append(journal, 499, "A");
    // The selection points at the last written row by zero-based index: 499 appends give 498.
    EXPECT_EQ(selection.last().at(0).toInt(), 498);

    journal.RegistraEvento("Last", "x", "y");
    EXPECT_EQ(journal.cell(499, 0), "500");
    EXPECT_EQ(journal.cell(499, 1), "Last");
    EXPECT_EQ(journal.caption(), kCaption + "500");
    // Writing slot 500 wraps the counter to 1 and sends the selection to -1.
    EXPECT_EQ(journal.Num_evento(), 1);
    EXPECT_EQ(selection.last().at(0).toInt(), -1);

    journal.RegistraEvento("Next", "x", "y");
    EXPECT_EQ(journal.cell(0, 0), "1");
    EXPECT_EQ(journal.cell(0, 1), "Next");
    EXPECT_EQ(journal.cell(1, 1), "A2");  // the previous lap stays behind the new row
    EXPECT_EQ(journal.Num_evento(), 2);
    EXPECT_EQ(selection.last().at(0).toInt(), 0);

    // 1200 more appends run over two further laps; row index 500, a 501st row, must stay empty
    // throughout.
    append(journal, 1200);
    for (int c = 0; c < JournalModel::kColumns; ++c)
        EXPECT_EQ(journal.cell(500, c), "");
    EXPECT_EQ(journal.usedRows().size(), 500u);
}

TEST(JournalModel, ClearEmptiesEveryRowAndRestartsAtSlotOne) {
    JournalModel journal;
    append(journal, 7);
    // Turned off so that the clear can be seen turning it back on.
    journal.setSemaforoVerde(false);

    journal.ApagaRegistros();
    EXPECT_TRUE(journal.usedRows().empty());
    EXPECT_EQ(journal.Num_evento(), 1);
    EXPECT_EQ(journal.caption(), kCaption + "1");
    EXPECT_TRUE(journal.SemaforoVerde());

    journal.RegistraEvento("Conexão", "Conectado", "- - - - -");
    EXPECT_EQ(journal.cell(0, 0), "1");
    EXPECT_EQ(journal.cell(0, 1), "Conexão");
}

// The stored counter is judged against the loaded rows: a counter past the first free slot
// would write rows behind a gap that neither the table rewrite nor the export ever reaches.
TEST(JournalModel, StartSlotComesFromTheStoredCounterWithinTheLoadedRows) {
    struct Case {
        int stored;
        int loadedRows;
        int expected;
    };
    // 0 is also what an unreadable counter is given as: it continues after the newest row.
    const Case cases[] = {{42, 41, 42},  {42, 500, 42}, {3, 10, 3},      {42, 10, 11}, {0, 10, 11},
                          {501, 500, 1}, {-7, 0, 1},    {500, 499, 500}, {1, 0, 1},    {2, 0, 1}};
    // Each case runs with the counter set before and after the rows load, so the result must not
    // depend on call order. Example: a stored 42 with 10 rows lies past the first free slot, 11,
    // so the start is 11; 501 with 500 rows is out of range and gives 1.
    for (const Case& c : cases) {
        for (bool counterFirst : {true, false}) {
            JournalModel journal;
            if (counterFirst)
                journal.setNum_evento(c.stored);
            journal.loadRows(fixedRows(c.loadedRows));
            if (!counterFirst)
                journal.setNum_evento(c.stored);
            EXPECT_EQ(journal.Num_evento(), c.expected)
                << c.stored << " with " << c.loadedRows << " rows, counter first " << counterFirst;
        }
    }
}

// A counter that cannot be read continues right after the newest stored row, as after a crash:
// the history's newest row when the ring holds it, else the row with the highest Indice.
TEST(JournalModel, AnUnreadableCounterContinuesAfterTheNewestRow) {
    // A full ring whose first 37 slots hold a newer lap, Novo1 to Novo37, so the newest row is
    // slot 37 and the next start is 38.
    std::vector<JournalRow> wrapped = fixedRows(500);
    for (int i = 0; i < 37; ++i)
        wrapped[i][1] = QStringLiteral("Novo%1").arg(i + 1);
    std::vector<JournalRow> handMade;
    // Indice 7, the highest, is the third row, so the case expects the fourth slot.
    for (int indice : {5, 6, 7, 1, 2})
        handMade.push_back(fixedRow(indice, "Ev"));
    struct Case {
        const char* name;
        std::vector<JournalRow> rows;
        std::optional<JournalRow> newest;
        int expected;
    };
    const Case cases[] = {
        {"ring not full", fixedRows(10), std::nullopt, 11},
        {"empty", {}, std::nullopt, 1},
        {"full ring, the history's newest in it", wrapped, wrapped[36], 38},
        {"full ring, the history's newest at the end", fixedRows(500), fixedRows(500)[499], 1},
        {"full ring, the history's newest no longer in it", wrapped, fixedRow(37, "Outro"), 1},
        {"the history's newest past the rows (a clear)", fixedRows(3), fixedRow(40, "Ev40"), 4},
        {"hand-made order", handMade, std::nullopt, 4},
    };
    for (const Case& c : cases) {
        JournalModel journal;
        // 0 is what an unreadable counter is given as.
        journal.setNum_evento(0);
        journal.loadRows(c.rows, c.newest);
        EXPECT_EQ(journal.Num_evento(), c.expected) << c.name;
    }
}

TEST(JournalModel, StartRowAfterAnOrderlyCloseGoesToTheStoredSlot) {
    JournalModel journal;
    journal.setNum_evento(42);
    // 42 lies within the 60 loaded rows, so the start row replaces slot 42 (index 41) and leaves
    // Ev43 right after it.
    journal.loadRows(fixedRows(60));
    journal.RegistraEvento("Programa", "Iniciado", "- - - - -");
    EXPECT_EQ(journal.cell(41, 0), "42");
    EXPECT_EQ(journal.cell(41, 1), "Programa");
    EXPECT_EQ(journal.cell(42, 1), "Ev43");
    EXPECT_EQ(journal.caption(), kCaption + "42");
}

TEST(Clock, TimeTextIsTheLongTimeWithoutTheZone) {
    // Kept to restore at the end, since setDefault changes the locale for the whole process and
    // every later test.
    const QLocale saved;
    for (const auto& [locale, expected] :
         {std::pair{QLocale(QLocale::Portuguese, QLocale::Brazil), QString("14:05:33")},
          std::pair{QLocale(QLocale::English, QLocale::UnitedStates), QString("2:05:33 PM")}}) {
        QLocale::setDefault(locale);
        EXPECT_EQ(Clock::timeText(QTime(14, 5, 33)), expected);
    }
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_EQ(Clock::dateText(QDate(2018, 11, 7)), "07/11/2018");
    QLocale::setDefault(saved);
}
