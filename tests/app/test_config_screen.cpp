#include <gtest/gtest.h>

#include <QHostAddress>
#include <QListWidget>
#include <QTabBar>
#include <QTest>
#include <QWheelEvent>
#include <functional>

#include "app/Aplicacao.h"
#include "app/Form_Fechando.h"
#include "app/uMain.h"
#include "journal/ReadThread.h"
#include "journal/ui/Registros.h"
#include "registry/DataRoot.h"
#include "registry/Database.h"
#include "registry/SiteStore.h"
#include "registry/ui/DigitarSenha.h"
#include "sim/DeviceSimulator.h"
#include "tests/support/DialogsRecorder.h"
#include "tests/support/LayoutChecks.h"
#include "tests/support/SiteRows.h"
#include "tests/support/TempDataRoot.h"

namespace {

const QString kGrantedText = QStringLiteral(
    "Selecione um local na lista abaixo ou clique em INSERIR NOVO para cadastrar um novo local.");
const QString kWrongPasswordText = QStringLiteral("Senha INCORRETA !");

// The recorder, also noting whether the password prompt was on screen at each message.
class PromptAwareRecorder : public DialogsRecorder {
  public:
    void information(const QString& text) override {
        note();
        DialogsRecorder::information(text);
    }
    void plain(const QString& text) override {
        note();
        DialogsRecorder::plain(text);
    }
    dialogs::Answer question(const QString& text) override {
        note();
        return DialogsRecorder::question(text);
    }
    TDigitarSenha* prompt = nullptr;
    QList<bool> promptUp;

  private:
    void note() { promptUp << (prompt && prompt->isVisible()); }
};

// The whole program on a fresh data root, driven through its widgets. The password prompt is
// shown without a modal loop of its own; everything else runs as in the program.
class ConfigScreenTest : public ::testing::Test {
  protected:
    void preset(const QString& senha, const QStringList& sites = {}, const QString& bt4n = "0") {
        auto opened = Database::open(DataRoot::databaseFile());
        SiteStore store(*opened.db);
        store.updateSettings({{"Senha", senha}, {"Local", "KOR"}, {"BT4n", bt4n}});
        for (const QString& name : sites)
            store.appendSite({name, "127.0.0.1", "5000", "KOR:00001"});
    }
    void start() {
        app = std::make_unique<Aplicacao>(/*startsWriter=*/false);
        window().closingPause = std::chrono::milliseconds(0);
        window().writeWaitLimit = std::chrono::milliseconds(50);
        // Whether this machine has a sound device is not the test's business.
        window().soundAvailable = true;
        dialogs.prompt = &app->digitarSenha();
        window().show();
        QCoreApplication::processEvents();
        dialogs.shown.clear();
        dialogs.promptUp.clear();
    }
    TKOR_Mobile& window() { return app->mainWindow(); }
    ConfigEditor& editor() { return *window().Editor; }
    TDigitarSenha& prompt() { return app->digitarSenha(); }
    SiteStore& store() { return app->sites(); }

    void clickTab(int index) {
        QTabBar* bar = window().TabControl1->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        QCoreApplication::processEvents();
    }
    void typePassword(const QString& entry, PromptKey key) {
        ASSERT_TRUE(prompt().isVisible());
        QTest::keyClicks(prompt().Edit1, entry);
        if (key == PromptKey::Enter)
            QTest::keyClick(prompt().Edit1, Qt::Key_Return);
        else
            QTest::mouseClick(prompt().Button1, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // CONFIGURAR with the right password, messages forgotten.
    void enterConfiguration(const QString& senha = "1234") {
        clickTab(1);
        typePassword(senha, PromptKey::OkButton);
        ASSERT_EQ(dialogs.texts(), QStringList{kGrantedText});
        dialogs.shown.clear();
        dialogs.promptUp.clear();
    }
    void clickSite(const QString& name) {
        const auto found = window().ListBox1->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        QListWidget* list = window().ListBox1;
        list->scrollToItem(found.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(found.first()).center());
        QCoreApplication::processEvents();
    }
    void click(QWidget* widget) {
        activate();
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        QCoreApplication::processEvents();
    }
    // The operator's choice in the channel selector's list.
    void chooseChannel(int position) {
        editor().ComboBox1->setCurrentIndex(position);
        emit editor().ComboBox1->activated(position);
        QCoreApplication::processEvents();
    }
    // Focus moves, and so reaches the fields' entry handlers, only in the active window.
    void activate() {
        if (window().isActiveWindow())
            return;
        window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    }
    void focus(QWidget* field) {
        activate();
        field->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
    }
    void typeInto(QLineEdit* field, const QString& text) {
        focus(field);
        QCoreApplication::processEvents();
        // Accented letters go as text: QTest has key codes for ASCII only.
        for (const QChar ch : text) {
            if (ch.unicode() < 128)
                QTest::keyClick(field, ch.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch),
                                    Qt::NoModifier);
        }
    }
    static bool usable(QWidget* button) {
        return button->isEnabled() && (button->focusPolicy() & Qt::TabFocus);
    }

    TempDataRoot root;
    PromptAwareRecorder dialogs;
    std::unique_ptr<Aplicacao> app;
};

TEST_F(ConfigScreenTest, PromptIsMaskedCentredAndWithoutTitleBarButtons) {
    preset("1234");
    start();
    clickTab(1);
    TDigitarSenha& p = prompt();
    ASSERT_TRUE(p.isVisible());
    EXPECT_EQ(p.windowTitle(), "SENHA");
    EXPECT_EQ(p.size(), QSize(222, 184));
    EXPECT_FALSE(p.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint |
                                    Qt::WindowSystemMenuHint));
    EXPECT_EQ(p.Edit1->echoMode(), QLineEdit::Password);
    EXPECT_EQ(p.Label1->text(), "Senha de acesso:");
    EXPECT_EQ(p.Button1->text(), "Ok");
    EXPECT_EQ(p.Button2->text(), "Sair");
    EXPECT_EQ(p.Edit1->geometry(), QRect(41, 71, 140, 33));
    EXPECT_EQ(p.Button1->geometry(), QRect(40, 136, 60, 22));
    EXPECT_EQ(p.Button2->geometry(), QRect(121, 136, 60, 22));
    expectReadableLayout(p);
    EXPECT_EQ(p.Edit1->alignment(), Qt::AlignCenter);
    expectFont(p.Label1, "Verdana", 18, false);
    expectFont(p.Edit1, "Verdana", 14, false);
    expectFont(p.Button1, "Verdana", 18, false);
    expectFont(p.Button2, "Verdana", 18, false);
    const QRect main = window().frameGeometry();
    EXPECT_EQ(p.pos(), QPoint(main.left() + (main.width() - 222) / 2,
                              main.top() + (main.height() - 184) / 2));
    EXPECT_EQ(window().frameGeometry().width(), 615);
    EXPECT_TRUE(p.Edit1->hasFocus() || QApplication::focusWidget() == nullptr);

    QTest::keyClicks(p.Edit1, "abcdefghijklmnop");
    EXPECT_EQ(p.Edit1->text(), "abcdefghijkl") << "at most 12 characters";
    // Entering again empties the entry.
    QTest::mouseClick(p.Button2, Qt::LeftButton);
    clickTab(1);
    EXPECT_TRUE(p.Edit1->text().isEmpty());
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// Granted or refused, by "Ok" or by Enter. With Enter the message comes while the prompt is
// still up, with "Ok" after it has gone; either way it is gone afterwards.
TEST_F(ConfigScreenTest, PasswordCheckThroughThePrompt) {
    struct Case {
        const char* stored;
        const char* typed;
        PromptKey key;
        bool granted;
    };
    const Case cases[] = {
        {"", "", PromptKey::OkButton, true},
        {"1234", "1234", PromptKey::Enter, true},
        {"Porta9", "Porta9", PromptKey::OkButton, true},
        {"Porta9", "porta9", PromptKey::OkButton, false},  // case matters
        {"1234", "12345", PromptKey::Enter, false},
        {"1234", "", PromptKey::OkButton, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " / " + c.typed +
                     (c.key == PromptKey::Enter ? " Enter" : " Ok"));
        TempDataRoot caseRoot;
        preset(c.stored, {"PORTARIA"}, "1");  // three columns: 616 wide
        start();
        const int monitoring = window().frameGeometry().width();
        window().ListBox1->setCurrentRow(0);
        clickTab(1);
        EXPECT_EQ(app->settings().Largura_form, monitoring);
        EXPECT_TRUE(window().ListBox1->selectedItems().isEmpty()) << "cleared on entering";
        typePassword(c.typed, c.key);

        EXPECT_FALSE(prompt().isVisible());
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].kind, DialogsRecorder::Kind::Plain);
        if (c.granted) {
            EXPECT_EQ(dialogs.shown[0].text, kGrantedText);
            EXPECT_EQ(dialogs.promptUp, QList<bool>{c.key == PromptKey::Enter});
            EXPECT_EQ(window().TabControl1->currentIndex(), 1);
            EXPECT_EQ(window().frameGeometry().width(), 615);
            EXPECT_FALSE(window().ComboBox2->isEnabled());
            EXPECT_EQ(window().LabelIp->text(), "Selecione um local abaixo");
            EXPECT_FALSE(editor().Edit1->isEnabled());
            EXPECT_EQ(editor().Edit5->text(), "0");
            EXPECT_FALSE(usable(editor().BtGravarNovo));
            EXPECT_FALSE(usable(editor().BtGravarValor));
        } else {
            EXPECT_EQ(dialogs.shown[0].text, kWrongPasswordText);
            EXPECT_EQ(dialogs.promptUp, QList<bool>{false});
            EXPECT_EQ(window().TabControl1->currentIndex(), 0);
            EXPECT_EQ(window().frameGeometry().width(), monitoring);
            EXPECT_TRUE(window().ComboBox2->isEnabled());
        }
        EXPECT_TRUE(window().ListBox1->selectedItems().isEmpty());
        app.reset();
    }
}

// "Sair", Esc and a close asked by the window system all leave without checking.
TEST_F(ConfigScreenTest, LeavingThePromptGoesBackToControlar) {
    const std::pair<const char*, std::function<void(TDigitarSenha&)>> ways[] = {
        {"Sair", [](TDigitarSenha& p) { QTest::mouseClick(p.Button2, Qt::LeftButton); }},
        {"Esc", [](TDigitarSenha& p) { QTest::keyClick(p.Edit1, Qt::Key_Escape); }},
        {"window close", [](TDigitarSenha& p) { p.close(); }},
    };
    preset("1234", {"PORTARIA"}, "2");
    start();
    const int monitoring = window().frameGeometry().width();
    for (const auto& [name, leave] : ways) {
        SCOPED_TRACE(name);
        clickTab(1);
        ASSERT_TRUE(prompt().isVisible());
        QTest::keyClicks(prompt().Edit1, "1234");  // typed, but never checked
        leave(prompt());
        QCoreApplication::processEvents();
        EXPECT_FALSE(prompt().isVisible());
        EXPECT_EQ(window().TabControl1->currentIndex(), 0);
        EXPECT_EQ(window().frameGeometry().width(), monitoring);
        EXPECT_TRUE(window().ComboBox2->isEnabled());
        EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.texts().join('|').toStdString();
    }
}

// Access drops a live link; a refused password leaves it up.
TEST_F(ConfigScreenTest, RightPasswordDropsTheLiveLink) {
    DeviceSimulator device;
    ASSERT_TRUE(device.listen(QHostAddress::LocalHost, 0));
    preset("1234", {"PORTARIA"});
    start();
    DeviceClient& client = window().link().client;
    client.setHost("127.0.0.1");
    client.setPort(device.port());
    ASSERT_TRUE(client.Connect());

    clickTab(1);
    typePassword("errada", PromptKey::Enter);
    EXPECT_TRUE(client.isConnected());
    clickTab(1);
    typePassword("1234", PromptKey::Enter);
    EXPECT_FALSE(client.isConnected());

    // A second click on the tab while configuring asks nothing and keeps Largura_form.
    const int largura = app->settings().Largura_form;
    dialogs.shown.clear();
    clickTab(1);
    EXPECT_FALSE(prompt().isVisible());
    EXPECT_EQ(app->settings().Largura_form, largura);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// However the operator moves between the tabs, access lasts one visit: leaving runs the
// CONTROLAR handling, and every entry after a departure asks for the password. A window
// resized by hand to the configuration width is no way in either.
TEST_F(ConfigScreenTest, EveryRouteBetweenTheTabsAsksAgain) {
    auto wheel = [this](int towards) {
        QTabBar* bar = window().TabControl1->tabBar();
        const QPoint at = bar->rect().center();
        QWheelEvent event(at, bar->mapToGlobal(at), {}, QPoint(0, towards > 0 ? -120 : 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(bar, &event);
    };
    const std::pair<const char*, std::function<void(int)>> routes[] = {
        {"click", [this](int index) { clickTab(index); }},
        {"wheel", [&](int index) { wheel(index == 1 ? 1 : -1); }},
        {"Ctrl+Tab",
         [this](int) { QTest::keyClick(window().TabControl1, Qt::Key_Tab, Qt::ControlModifier); }},
        {"arrow keys",
         [this](int index) {
             QTest::keyClick(window().TabControl1->tabBar(),
                             index == 1 ? Qt::Key_Right : Qt::Key_Left);
         }},
        {"setCurrentIndex", [this](int index) { window().TabControl1->setCurrentIndex(index); }},
    };
    preset("1234", {"PORTARIA"}, "2");
    start();
    const int monitoring = window().frameGeometry().width();
    for (const auto& [name, go] : routes) {
        SCOPED_TRACE(name);
        go(1);
        QCoreApplication::processEvents();
        ASSERT_EQ(window().TabControl1->currentIndex(), 1);
        typePassword("1234", PromptKey::OkButton);
        ASSERT_EQ(dialogs.texts(), QStringList{kGrantedText});
        dialogs.shown.clear();
        clickSite("PORTARIA");
        EXPECT_FALSE(editor().Edit1->text().isEmpty());

        go(0);
        QCoreApplication::processEvents();
        ASSERT_EQ(window().TabControl1->currentIndex(), 0);
        EXPECT_TRUE(window().ComboBox2->isEnabled());
        EXPECT_EQ(window().frameGeometry().width(), monitoring);
        EXPECT_EQ(app->settings().Largura_form, monitoring);
        EXPECT_TRUE(editor().Edit1->text().isEmpty()) << "the editor is cleared";
        EXPECT_TRUE(editor().ComboBox1->isHidden());
        EXPECT_EQ(window().LabelIp->text(), "Selecione um local abaixo");

        go(1);
        QCoreApplication::processEvents();
        EXPECT_TRUE(prompt().isVisible()) << "no entry without the password";
        QTest::mouseClick(prompt().Button2, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(window().TabControl1->currentIndex(), 0);
    }

    // The configuration width, reached by a resize, is not access.
    const int frame = window().frameGeometry().width() - window().width();
    window().resize(ConfigTab::kConfigWidth - frame, window().height());
    QCoreApplication::processEvents();
    ASSERT_EQ(window().frameGeometry().width(), ConfigTab::kConfigWidth);
    clickTab(1);
    EXPECT_TRUE(prompt().isVisible());
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.texts().join('|').toStdString();
}

// Enter on "Valor máximo = 4000 ms" closes the box; the key's release then reaches the time
// field, and must not check it again and open the box once more.
TEST_F(ConfigScreenTest, TheKeyThatClosedAWarningChecksNothing) {
    preset("1234", {"PORTARIA"});
    start();
    enterConfiguration();
    clickSite("PORTARIA");
    chooseChannel(16 + 1);
    editor().Edit5->clear();
    typeInto(editor().Edit5, "4001");
    EXPECT_EQ(dialogs.texts(), QStringList{"Valor máximo = 4000 ms"});
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        QTest::keyRelease(editor().Edit5, key);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(dialogs.texts(), QStringList{"Valor máximo = 4000 ms"});
    // A key typed in the field is checked as before.
    editor().Edit5->setText("400");
    typeInto(editor().Edit5, "2");
    EXPECT_EQ(dialogs.texts().size(), 2);
}

// Registering a site, naming its channels, seeing them in the panel and deleting the site, all
// through the widgets.
TEST_F(ConfigScreenTest, SiteFromRegistrationToPanelToDeletion) {
    preset("1234", {"PORTARIA"});
    start();
    enterConfiguration();

    click(editor().BtInserirNovo);
    ASSERT_TRUE(editor().Edit1->isEnabled());
    typeInto(editor().Edit1, "Depósito");
    typeInto(editor().Edit2, "127.0.0.1");
    focus(editor().Edit6);
    EXPECT_EQ(editor().Edit6->text(), "5000") << "the port default on entering the field";
    EXPECT_FALSE(usable(editor().BtGravarNovo));
    typeInto(editor().Edit3, "7");
    EXPECT_TRUE(usable(editor().BtGravarNovo)) << "entering the serial field offers GRAVAR NOVO";
    click(editor().BtGravarNovo);
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith("Cadastro inserido com Sucesso!"));
    EXPECT_EQ(editor().Edit3->text(), "00007");
    EXPECT_EQ(window().ListBox1->count(), 2);
    EXPECT_TRUE(window().ListBox1->selectedItems().isEmpty());
    dialogs.shown.clear();

    // Pick the new site; name input 2 with the alert sound. The name field holds the stored
    // blank when the channel loads; what is typed replaces it, with no blank left in front.
    clickSite("Depósito");
    EXPECT_EQ(editor().Edit1->text(), "Depósito");
    EXPECT_FALSE(editor().Edit1->isEnabled());
    EXPECT_TRUE(editor().ComboBox1->isVisible());
    EXPECT_EQ(editor().ComboBox1->currentIndex(), 0);
    chooseChannel(2);
    EXPECT_EQ(editor().ChkPulsoNF->text(), "NF");
    EXPECT_TRUE(editor().ChkSom->isVisible());
    EXPECT_TRUE(usable(editor().BtGravarValor));
    typeInto(editor().Edit4, "portão leste");
    click(editor().ChkSom);
    EXPECT_TRUE(editor().ChkSom->isChecked());
    click(editor().BtGravarValor);
    EXPECT_EQ(editor().ComboBox1->currentIndex(), 0) << "back to the site, ready for the next";

    // Output 3 pulsed: ticking "Pulso" asks for the time before it ticks.
    chooseChannel(16 + 3);
    EXPECT_EQ(editor().ChkPulsoNF->text(), "Pulso");
    EXPECT_FALSE(editor().ChkSom->isVisible());
    typeInto(editor().Edit4, "sirene");
    click(editor().ChkPulsoNF);
    EXPECT_TRUE(editor().ChkPulsoNF->isChecked());
    EXPECT_EQ(dialogs.texts(), QStringList{"Insira o tempo entre 100 e 4000 milissegundos."});
    editor().Edit5->clear();
    typeInto(editor().Edit5, "4001");
    EXPECT_EQ(dialogs.texts().last(), "Valor máximo = 4000 ms");
    editor().Edit5->clear();
    typeInto(editor().Edit5, "250");
    dialogs.shown.clear();
    click(editor().BtGravarValor);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.texts().join('|').toStdString();

    // Choosing a channel with the keys loads it: the editor never shows one channel while
    // holding another's values.
    chooseChannel(2);
    EXPECT_EQ(editor().Edit4->text(), "PORTÃO LESTE");
    editor().ComboBox1->setFocus();
    QTest::keyClick(editor().ComboBox1, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(editor().ComboBox1->currentIndex(), 3);
    EXPECT_EQ(editor().Edit4->text(), " ") << "input 3's stored blank name";
    chooseChannel(0);

    // On CONTROLAR, picking the site shows its channels.
    clickTab(0);
    EXPECT_EQ(window().LabelIp->text(), "Selecione um local abaixo");
    clickSite("Depósito");
    IoPanel& panel = *window().ListBoxComandoSaidas;
    EXPECT_EQ(panel.item(ItemKind::Entrada, 2)->text(), "PORTÃO LESTE");
    EXPECT_EQ(panel.item(ItemKind::Saida, 3)->text(), "SIRENE");
    EXPECT_TRUE(panel.item(ItemKind::Saida, 3)->hasMark());
    EXPECT_FALSE(panel.item(ItemKind::Saida, 2)->hasMark());
    const SiteRow row = siteNamed(store(), "Depósito");
    EXPECT_TRUE(row.boolean("E2som"));
    EXPECT_EQ(row.integer("BT3t"), 250);

    // Delete it: asked, answered Yes, gone; the other site stays.
    enterConfiguration();
    clickSite("Depósito");
    dialogs.answers = {dialogs::Answer::Yes};
    click(editor().BtApagarLocal);
    EXPECT_EQ(dialogs.texts(), QStringList{"Deseja apagar Depósito ?"});
    EXPECT_EQ(window().ListBox1->count(), 1);
    EXPECT_EQ(window().ListBox1->item(0)->text(), "PORTARIA");
    EXPECT_EQ(store().countRows(), 2);
    EXPECT_TRUE(editor().Edit1->text().isEmpty());
    EXPECT_TRUE(window().LabelIp->text().isEmpty());
}

// A site whose loading stopped at a bad column is not the one the editor shows: the channel
// selector and APAGAR LOCAL stay on the site shown, never on the one that failed to load.
TEST_F(ConfigScreenTest, ASiteThatFailedToLoadIsNotTheOneTheEditorWorksOn) {
    preset("1234", {"PORTARIA", "RUIM"});
    {
        auto opened = Database::open(DataRoot::databaseFile());
        opened.db->exec("UPDATE Bd_Valores SET Porta = 'abc' WHERE Local = 'RUIM'");
    }
    start();
    enterConfiguration();
    clickSite("PORTARIA");
    clickSite("RUIM");
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].contains("Porta")) << dialogs.texts()[0].toStdString();
    EXPECT_EQ(editor().Edit1->text(), "PORTARIA");
    dialogs.shown.clear();
    dialogs.answers = {dialogs::Answer::No};
    click(editor().BtApagarLocal);
    EXPECT_EQ(dialogs.texts(), QStringList{"Deseja apagar PORTARIA ?"});
    EXPECT_EQ(store().countRows(), 3);
}

// "reset" with sites empties the table; again with none, the program ends; the next start
// finds the settings row's reset values.
TEST_F(ConfigScreenTest, ResetTwiceEndsTheProgramAndTheNextStartFindsTheResetValues) {
    preset("1234", {"PORTARIA", "DEPOSITO"});
    start();
    window().ComboBox2->setCurrentIndex(1);
    window().ComboBox2Change();
    enterConfiguration();

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        click(editor().BtInserirNovo);
        typeInto(editor().Edit1, "reset");
        click(editor().BtInserirNovo);
    }
    EXPECT_EQ(dialogs.texts(),
              (QStringList{"Cadastro local apagado, para reinicializar o aplicativo digite reset "
                           "novamente.",
                           "O programa será encerrado, abra-o novamente."}));
    EXPECT_FALSE(window().isVisible()) << "the program has ended";
    EXPECT_TRUE(window().PodeSair);
    EXPECT_FALSE(app->journal().SemaforoVerde());

    app.reset();
    dialogs.shown.clear();
    start();
    EXPECT_TRUE(app->settings().Senha.isEmpty());
    EXPECT_TRUE(app->settings().Local.isEmpty());
    EXPECT_EQ(window().ListBox1->count(), 0);
    EXPECT_EQ(app->journal().Num_evento(), 2) << "the start row went to slot 1";
    const SiteRow settings = store().readSettings();
    EXPECT_EQ(settings.integer("Ultimo_evento"), 1);
    EXPECT_EQ(settings.text("BT4n"), "1") << "the close stored the selector once more";
    EXPECT_EQ(store().countRows(), 1);
}

}  // namespace
