/*
 * Tests the new-password dialog against the store the fixture provides: its fixed layout, its
 * masked entries, and what confirm() does with good, mismatched or unstorable input. Each test
 * fills both entries through type(), then calls confirm() or sends a key or click event. It then
 * checks the dialog's result, the messages the recorder captured and the Senha column of the
 * settings row read back through stored(). The dialog and the test share one database, so whatever
 * the dialog writes is what stored() reads.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "registry/ui/NovaSenha.h"
#include "tests/registry/StoreFixture.h"
#include "tests/support/DialogsRecorder.h"
#include "tests/support/LayoutChecks.h"
#include "tests/support/SiteRows.h"

class NovaSenhaTest : public StoreFixture {
  protected:
    // Collects every message shown while a test runs; tests read texts() or shown and clear shown
    // between cases.
    DialogsRecorder dialogs;
    // Built on the base fixture's store, which the base class constructs before this member, so
    // the dialog reads and writes the database the test inspects.
    TNovaSenha prompt{store};

    // Sets both entries directly, without key events, so confirm() sees exactly these strings.
    void type(const QString& first, const QString& second) {
        prompt.Edit1->setText(first);
        prompt.Edit2->setText(second);
    }
    // Reads the Senha column of the settings row; an empty string means no password has been
    // stored.
    QString stored() { return store.readSettings().text("Senha"); }
};

TEST_F(NovaSenhaTest, EntriesAreMaskedAndHoldTwelveCharacters) {
    EXPECT_EQ(prompt.windowTitle(), "SENHA");
    for (QLineEdit* edit : {prompt.Edit1, prompt.Edit2}) {
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        EXPECT_EQ(edit->maxLength(), 12);
    }
}

TEST_F(NovaSenhaTest, LayoutOfThePrompt) {
    EXPECT_EQ(prompt.objectName(), "NovaSenha");
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    EXPECT_EQ(prompt.minimumSize(), prompt.maximumSize());
    EXPECT_EQ(prompt.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(prompt.windowFlags() & Qt::WindowContextHelpButtonHint);
    expectReadableLayout(prompt);
    EXPECT_EQ(prompt.Label1->text(), "Nova senha de acesso:");
    EXPECT_EQ(prompt.Label2->text(), "Repita a senha:");
    EXPECT_EQ(prompt.Button1->text(), "Ok");
    EXPECT_EQ(prompt.Button2->text(), "Sair");
    // Read top to bottom: each caption above its entry, the buttons last.
    const QWidget* column[] = {prompt.Label1, prompt.Edit1, prompt.Label2, prompt.Edit2,
                               prompt.Button1};
    // Each widget's top must lie below the previous widget's bottom edge, so no caption overlaps
    // its entry; a failure names the widget.
    for (std::size_t i = 1; i < std::size(column); ++i)
        EXPECT_GT(column[i]->y(), column[i - 1]->geometry().bottom())
            << column[i]->objectName().toStdString();
    // Ok must end left of where Sair starts, so the two buttons sit side by side.
    EXPECT_LT(prompt.Button1->geometry().right(), prompt.Button2->x());
    for (const QWidget* w :
         std::initializer_list<const QWidget*>{prompt.Label1, prompt.Edit1, prompt.Label2,
                                               prompt.Edit2, prompt.Button1, prompt.Button2})
        expectFont(w, "Verdana", 14, false);
}

TEST_F(NovaSenhaTest, BadInputIsExplainedAndNothingIsStored) {
    const QString length = "A senha deve ter de 1 a 12 caracteres.";
    const QString differ = "As senhas digitadas não conferem. Digite a nova senha nos dois campos.";
    // Each case gives the first entry, the second entry and the single message expected. An empty
    // first entry gets the length message even when the second is filled, so length is checked
    // before equality, and "Abc" against "abc" shows the comparison is case-sensitive.
    const std::tuple<QString, QString, QString> cases[] = {
        {"", "", length},       {"", "abc", length},    {"abc", "", differ},
        {"abc", "abd", differ}, {"Abc", "abc", differ},
    };
    for (const auto& [first, second, message] : cases) {
        SCOPED_TRACE((first + "|" + second).toStdString());
        // Clearing the recorder for each case lets the check below demand exactly one message for
        // this input.
        dialogs.shown.clear();
        type(first, second);
        EXPECT_FALSE(prompt.confirm());
        EXPECT_EQ(dialogs.texts(), QStringList{message});
        EXPECT_EQ(prompt.result(), QDialog::Rejected);
        // After refused input both entries are emptied, ready for the operator to type again.
        EXPECT_TRUE(prompt.Edit1->text().isEmpty() && prompt.Edit2->text().isEmpty());
        EXPECT_EQ(stored(), "");
    }
}

TEST_F(NovaSenhaTest, EqualEntriesAreStoredInTheSettingsRow) {
    addSite("A");
    type("Senha 12345!", "Senha 12345!");
    EXPECT_TRUE(prompt.confirm());
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(prompt.result(), QDialog::Accepted);
    EXPECT_EQ(prompt.storedPassword(), "Senha 12345!");
    EXPECT_EQ(stored(), "Senha 12345!");
    // The password goes only into the settings row; site A's own Senha stays empty.
    EXPECT_EQ(siteNamed(store, "A").text("Senha"), "");
    // Once a password is stored, the freshly read settings row no longer calls for the prompt.
    EXPECT_FALSE(TNovaSenha::needsPassword(store.readSettings()));
}

TEST_F(NovaSenhaTest, StoreFailureIsShownAndKeepsTheEntries) {
    // Dropping the table makes the write fail. Unlike bad input, the entries keep what was typed,
    // and the one message shown carries the table name from the database error.
    exec("DROP TABLE Bd_Valores");
    type("1234", "1234");
    EXPECT_FALSE(prompt.confirm());
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].text.contains("Bd_Valores"));
    EXPECT_EQ(prompt.Edit1->text(), "1234");
    EXPECT_EQ(prompt.result(), QDialog::Rejected);
    EXPECT_TRUE(prompt.storedPassword().isEmpty());
}

TEST_F(NovaSenhaTest, EnterConfirmsAndSairStoresNothing) {
    prompt.show();
    type("1234", "1234");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Return pressed in the second entry confirms as Ok would: the password is stored and the
    // dialog accepted.
    QCoreApplication::sendEvent(prompt.Edit2, &enter);
    EXPECT_EQ(stored(), "1234");
    EXPECT_EQ(prompt.result(), QDialog::Accepted);

    // A second dialog on the same store: Sair rejects it, and the password stored before stays in
    // place.
    TNovaSenha again(store);
    again.show();
    again.Edit1->setText("9999");
    again.Edit2->setText("9999");
    again.Button2->click();
    EXPECT_EQ(again.result(), QDialog::Rejected);
    EXPECT_EQ(stored(), "1234");
}

TEST_F(NovaSenhaTest, PromptIsDueWhileNoPasswordIsStored) {
    EXPECT_TRUE(TNovaSenha::needsPassword(store.readSettings()));
    // With every row deleted there is no settings row left, and the prompt is still due.
    store.deleteAll();
    EXPECT_TRUE(TNovaSenha::needsPassword(store.readSettings()));
}
