/*
 * Drives the journal window and its password prompt through simulated clicks and key events, then
 * checks what each shows and does. The prompt is tested alone for how it accepts, refuses and
 * resets its entry and for its fixed layout. The fixture then wires a window to a journal, a
 * password and a shared prompt, so clearing, exporting and the grid selection are exercised
 * through the window's own buttons. A recorder captures the dialogs the window raises, which the
 * tests read back instead of waiting on them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QTest>

#include "journal/ui/Registros.h"
#include "registry/DataRoot.h"
#include "tests/support/DialogsRecorder.h"
#include "tests/support/LayoutChecks.h"
#include "tests/support/TempDataRoot.h"

namespace {

// Every appended row is identical, so tests tell rows apart only by count and slot, not by
// content.
void append(JournalModel& journal, int count) {
    for (int i = 0; i < count; ++i)
        journal.RegistraEvento("Entrada", "E1-ON", "AB123");
}

// Members are built in declaration order, so the journal, password and prompt exist before the
// form that takes them. The data root and dialog recorder come first so that they are in place
// before the form is built.
struct RegistrosFixture : ::testing::Test {
    TempDataRoot root;
    DialogsRecorder dialogs;
    JournalModel journal;
    TForm_Senha_Apaga prompt;
    QString password = "Abc123";
    TForm_Registros form{journal, password, prompt};
};

}  // namespace

// Each case types into a fresh prompt and ends with one action, then checks whether the prompt hid
// itself and whether it judged the text equal to Senha.
TEST(Form_Senha_Apaga, OkOrEnterComparesTheWholeTextAndCloses) {
    enum class Action { Ok, Return, KeypadEnter, Escape, Letter, HeldEnter, EnterFromABox };
    struct Case {
        const char* name;
        QString typed;
        Action action;
        bool closes;
        bool confere;
    };
    const Case cases[] = {
        {"right password, Ok", "Abc123", Action::Ok, true, true},
        {"right password, Enter", "Abc123", Action::Return, true, true},
        {"right password, keypad Enter", "Abc123", Action::KeypadEnter, true, true},
        {"other case", "abc123", Action::Ok, true, false},
        {"prefix only", "Abc12", Action::Return, true, false},
        {"empty", "", Action::Ok, true, false},
        {"Escape does nothing", "Abc123", Action::Escape, false, false},
        {"a letter does nothing", "Abc123", Action::Letter, false, false},
        // A release that Qt marks as repeated, with Enter still held, does not count.
        {"Enter still held", "Abc123", Action::HeldEnter, false, false},
        // The press closed a box over the prompt; only the release reaches the entry.
        {"Enter whose press closed a box", "Abc123", Action::EnterFromABox, false, false},
    };
    // A new prompt per case keeps one case's text, visibility or match flag from carrying into the
    // next.
    for (const Case& c : cases) {
        TForm_Senha_Apaga prompt;
        prompt.Senha = "Abc123";
        prompt.show();
        QTest::keyClicks(prompt.Edit1, c.typed);
        switch (c.action) {
            case Action::Ok:
                QTest::mouseClick(prompt.Button1, Qt::LeftButton);
                break;
            case Action::Return:
                QTest::keyClick(prompt.Edit1, Qt::Key_Return);
                break;
            case Action::KeypadEnter:
                // Keypad Enter goes to the button rather than the field; it must still close the
                // prompt and compare.
                QTest::keyClick(prompt.Button1, Qt::Key_Enter, Qt::KeypadModifier);
                break;
            case Action::Escape:
                QTest::keyClick(prompt.Edit1, Qt::Key_Escape);
                break;
            case Action::Letter:
                // Only a release is sent, with no press: a key other than Enter must not close the
                // prompt even on release.
                QTest::keyRelease(prompt.Edit1, Qt::Key_X);
                break;
            case Action::HeldEnter: {
                // Built by hand because the autorepeat flag can only be set on a raw QKeyEvent.
                QKeyEvent repeated(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QString(),
                                   /*autorep=*/true);
                QApplication::sendEvent(prompt.Edit1, &repeated);
                break;
            }
            case Action::EnterFromABox:
                // A release with no press seen by the field first, as when an earlier press went
                // to another window; it must not count as Enter.
                QTest::keyRelease(prompt.Edit1, Qt::Key_Return);
                break;
        }
        // Closing is read as the prompt no longer being visible, since it hides rather than being
        // destroyed.
        EXPECT_EQ(!prompt.isVisible(), c.closes) << c.name;
        EXPECT_EQ(prompt.matched, c.confere) << c.name;
    }
}

// The prompt is shown twice. The second showing must discard what was typed before and put the
// focus back in the field. The window flags also leave no close button or system menu, so the
// prompt offers no way to dismiss it other than its own button or Enter.
TEST(Form_Senha_Apaga, EachShowingStartsEmptyWithTheFocusOnTheField) {
    TForm_Senha_Apaga prompt;
    EXPECT_EQ(prompt.windowTitle(), "SENHA");
    EXPECT_FALSE(prompt.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(prompt.windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_EQ(prompt.Edit1->echoMode(), QLineEdit::Password);
    prompt.show();
    QTest::keyClicks(prompt.Edit1, "segredo");
    QTest::keyClick(prompt.Edit1, Qt::Key_Return);
    prompt.show();
    EXPECT_EQ(prompt.Edit1->text(), "");
    EXPECT_EQ(prompt.focusWidget(), prompt.Edit1);
}

// Equal minimum and maximum sizes make the prompt fixed-size. The twelve-character limit on the
// field is part of what the test pins down.
TEST(Form_Senha_Apaga, LayoutOfThePrompt) {
    TForm_Senha_Apaga prompt;
    EXPECT_EQ(prompt.objectName(), "Form_Senha_Apaga");
    EXPECT_EQ(prompt.size(), QSize(222, 184));
    EXPECT_EQ(prompt.minimumSize(), prompt.maximumSize());
    EXPECT_EQ(prompt.cursor().shape(), Qt::PointingHandCursor);
    expectReadableLayout(prompt);
    EXPECT_EQ(prompt.Edit1->objectName(), "Edit1");
    EXPECT_EQ(prompt.Edit1->geometry(), QRect(42, 56, 140, 33));
    EXPECT_EQ(prompt.Edit1->alignment(), Qt::AlignCenter);
    EXPECT_EQ(prompt.Edit1->maxLength(), 12);
    expectFont(prompt.Edit1, "Verdana", 14, false);
    EXPECT_EQ(prompt.Button1->objectName(), "Button1");
    EXPECT_EQ(prompt.Button1->text(), "Ok");
    EXPECT_EQ(prompt.Button1->geometry(), QRect(80, 133, 60, 22));
    expectFont(prompt.Button1, "Verdana", 18, false);
    EXPECT_GT(prompt.Button1->y(), prompt.Edit1->geometry().bottom());  // "Ok" below the field
}

// Each pass clicks Apagar to reopen the prompt, so the wrong password runs first and must leave
// the five rows in place before the right one clears them. The title's count then reads 1, not
// empty, and neither path raises a dialog.
TEST_F(RegistrosFixture, ApagarClearsOnlyAfterTheRightPassword) {
    append(journal, 5);
    for (const auto& [typed, clears] :
         {std::pair{QString("errada"), false}, std::pair{QString("Abc123"), true}}) {
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        ASSERT_TRUE(prompt.isVisible());
        QTest::keyClicks(prompt.Edit1, typed);
        QTest::keyClick(prompt.Edit1, Qt::Key_Return);
        EXPECT_EQ(form.Apagar, clears);
        EXPECT_EQ(journal.usedRows().empty(), clears) << typed.toStdString();
    }
    EXPECT_EQ(form.windowTitle(), "Registro de Eventos : 1");
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// The first click runs with the export folder absent and must raise one information dialog naming
// that folder. After the folder is made, the second click must write exactly one file and report
// its full native path.
TEST_F(RegistrosFixture, SalvarExportsOrNamesThePathThatFailed) {
    append(journal, 2);
    QTest::mouseClick(form.Button2, Qt::LeftButton);  // the export folder is missing
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].contains(QDir::toNativeSeparators(DataRoot::exportFolder())));
    EXPECT_EQ(dialogs.shown[0].kind, DialogsRecorder::Kind::Information);

    QDir().mkpath(DataRoot::exportFolder());
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    const QStringList files = QDir(DataRoot::exportFolder()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    // The operator is told where the file went, by its full path.
    ASSERT_EQ(dialogs.texts().size(), 2);
    EXPECT_TRUE(dialogs.texts()[1].contains(
        QDir::toNativeSeparators(DataRoot::exportFolder() + "/" + files[0])))
        << dialogs.texts()[1].toStdString();
    QFile file(DataRoot::exportFolder() + "/" + files[0]);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The expected \xE3 byte and CRLF ending mean the export is written as single-byte text with
    // Windows line ends, not UTF-8.
    EXPECT_TRUE(file.readAll().contains("Salvo pelo bot\xE3o SALVAR\r\n"));
}

// The column widths sum to 40+72+160+78+62+105+55+128 = 700, which fits inside the grid's 722
// pixels. The title gains a count only once rows exist.
TEST_F(RegistrosFixture, LayoutOfTheWindow) {
    EXPECT_EQ(form.size(), QSize(722, 568));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    expectReadableLayout(form);
    EXPECT_EQ(form.StringGrid1->objectName(), "StringGrid1");
    EXPECT_EQ(form.StringGrid1->geometry(), QRect(0, 0, 722, 508));
    EXPECT_EQ(form.StringGrid1->model()->rowCount(), 501);
    EXPECT_EQ(form.StringGrid1->verticalHeader()->defaultSectionSize(), 23);
    EXPECT_TRUE(form.StringGrid1->verticalHeader()->isHidden());
    EXPECT_FALSE(form.StringGrid1->horizontalHeader()->isHidden());
    EXPECT_TRUE(form.StringGrid1->alternatingRowColors());
    EXPECT_EQ(form.StringGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
    const int widths[] = {40, 72, 160, 78, 62, 105, 55, 128};
    const char* headers[] = {"Indice", "Evento", "Estado", "Data", "Hora", "IP", "Ns", "Obs"};
    int all = 0;
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(form.StringGrid1->columnWidth(c), widths[c]);
        EXPECT_EQ(journal.headerData(c, Qt::Horizontal).toString(), headers[c]);
        all += widths[c];
    }
    EXPECT_LE(all, form.StringGrid1->width());  // every column in view side by side

    // The buttons read "Salvar", "Apagar", "Fechar" from left to right, on one line below the
    // grid, all of one size.
    const std::pair<QPushButton*, const char*> buttons[] = {
        {form.Button2, "Salvar"}, {form.Button1, "Apagar"}, {form.Button3, "Fechar"}};
    for (const auto& [button, text] : buttons) {
        EXPECT_EQ(button->text(), text);
        EXPECT_EQ(button->size(), QSize(120, 30)) << text;
        EXPECT_EQ(button->y(), 522) << text;
        EXPECT_GT(button->y(), form.StringGrid1->geometry().bottom()) << text;
        expectFont(button, "Verdana", 16, true);
    }
    // Each right edge must lie left of the next button's x, which fixes the order Salvar, Apagar,
    // Fechar without pinning exact positions.
    EXPECT_LT(form.Button2->geometry().right(), form.Button1->x());
    EXPECT_LT(form.Button1->geometry().right(), form.Button3->x());

    EXPECT_EQ(form.windowTitle(), "Registro de Eventos");
    append(journal, 37);
    EXPECT_EQ(form.windowTitle(), "Registro de Eventos : 37");
}

// The selection tracks the newest row while keeping the column the user chose. After three appends
// it sits on row 2, and a fourth moves it to row 3 in column 4. A completed write moves it to row
// 4, the slot of the next append. Another 496 appends reach 500 events and wrap, leaving nothing
// selected even across hide and show. The next completed write selects slot 0.
TEST_F(RegistrosFixture, SelectionFollowsTheJournalInTheCurrentColumn) {
    append(journal, 3);
    form.show();
    EXPECT_EQ(form.StringGrid1->currentIndex().row(), 2);  // on show: Num_evento - 2

    form.StringGrid1->setCurrentIndex(journal.index(1, 4));
    append(journal, 1);
    EXPECT_EQ(form.StringGrid1->currentIndex(), journal.index(3, 4));

    journal.completeWrite(journal.changeCount());  // a write moves it to the next slot
    EXPECT_EQ(form.StringGrid1->currentIndex(), journal.index(4, 4));

    append(journal, 496);  // the 500th event wraps: no row selected
    EXPECT_FALSE(form.StringGrid1->selectionModel()->hasSelection());
    form.hide();
    form.show();
    EXPECT_FALSE(form.StringGrid1->selectionModel()->hasSelection());

    journal.completeWrite(journal.changeCount());
    EXPECT_EQ(form.StringGrid1->currentIndex(), journal.index(0, 4));

    QTest::mouseClick(form.Button3, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
}
