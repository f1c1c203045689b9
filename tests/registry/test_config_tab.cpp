/*
 * Drives ConfigTab as the operator would, through a FakeConfigView and a DialogsRecorder over a
 * real SiteStore from StoreFixture: picking sites, opening channels in the selector, typing into
 * fields and clicking buttons. Each test then checks both the stored rows and what the view and
 * dialogs were left showing. The fake view keeps control state in per-control maps (texts, checks,
 * enabled, visible, selectable) that a test sets before calling a handler and reads afterwards.
 * dialogs.answers supplies the replies to questions, and dialogs.texts() returns the messages
 * shown. AccessCheck first enters the tab, so its tests start at the password prompt.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <functional>

#include "registry/ConfigTab.h"
#include "registry/SiteRules.h"
#include "tests/registry/ConfigCases.h"
#include "tests/registry/FakeConfigView.h"
#include "tests/registry/StoreFixture.h"
#include "tests/support/DialogsRecorder.h"
#include "tests/support/SiteRows.h"

using C = Control;

namespace {

// Shown as a plain message once the right password is entered.
const QString kGrantedText = QStringLiteral(
    "Selecione um local na lista abaixo ou clique em INSERIR NOVO para cadastrar um novo local.");
// Compared exactly, carriage returns and trailing space included.
const QString kInsertedText = QStringLiteral(
    "Cadastro inserido com Sucesso!\r\rSelecione um Local na lista abaixo e selecione (E/S) "
    "para configurar as Entradas e Saídas. ");
// Shown by a reset that still found sites; the program keeps running.
const QString kDeletedText = QStringLiteral(
    "Cadastro local apagado, para reinicializar o aplicativo digite reset novamente.");
// Shown by a reset on a table with no sites, before the program ends.
const QString kClosingText = QStringLiteral("O programa será encerrado, abra-o novamente.");

}  // namespace

// Members are built in declaration order, and each is constructed from the one before: the
// recorder goes into the view, and the view and store go into the tab.
class ConfigTabTest : public StoreFixture {
  protected:
    DialogsRecorder dialogs;
    FakeConfigView view{dialogs};
    ConfigTab tab{view, store};

    // The editor with a site picked in the list, as the site loading leaves it.
    void showSite(const QString& name) {
        // Rebuilds what the site loading hands the tab: the row id and the serial with the prefix
        // stripped by serialNumberOf.
        const SiteRow row = siteNamed(store, name);
        SiteFields fields;
        fields.rowId = row.rowId();
        fields.name = row.text("Local");
        fields.ip = row.text("IP");
        fields.port = row.text("Porta");
        fields.serial = serialNumberOf(row.text("Identificador"));
        tab.siteShown(fields);
    }
    // Selecting only sets the position; the close-popup handler is what loads the channel.
    // Position 0 is the blank entry, 1–16 the inputs, 17–32 the outputs.
    void openChannel(int position) {
        view.selector = position;
        tab.ComboBox1ClosePopup();
    }
    // INSERIR NOVO comes first to open the fields; leaving the serial field afterwards is what
    // offers GRAVAR NOVO.
    void typeNewSite(const NewSiteCase& c) {
        tab.BtInserirNovoClick();
        view.texts[C::Edit1] = c.nome;
        view.texts[C::Edit2] = c.ip;
        view.texts[C::Edit6] = c.porta;
        view.texts[C::Edit3] = c.serie;
        tab.Edit3Enter();
    }
    // A button counts as offered only when it is both enabled and selectable.
    bool saveEnabled(Control button) const {
        return view.enabled.value(button) && view.selectable.value(button);
    }
};

TEST_F(ConfigTabTest, GravarNovoChecksAndStores) {
    for (const NewSiteCase& c : newSiteCases()) {
        SCOPED_TRACE((c.nome + "|" + c.ip + "|" + c.porta + "|" + c.serie + "|" +
                      QString::number(c.sitesBefore))
                         .toStdString());
        // The settings row survives this, so a refused case still counts 1 + sitesBefore rows.
        removeAllSites(*opened.db);
        for (int n = 1; n <= c.sitesBefore; ++n)
            addSite(QString("L%1").arg(n));
        // A sentinel list, so a refused save can be seen to leave the list untouched.
        view.siteList = {"antes"};
        dialogs.shown.clear();

        typeNewSite(c);
        ASSERT_TRUE(saveEnabled(C::BtGravarNovo));
        tab.BtGravarNovoClick();

        if (!c.message.isEmpty()) {
            EXPECT_EQ(dialogs.texts(), QStringList{c.message});
            EXPECT_EQ(store.countRows(), 1 + c.sitesBefore) << "a refused site was stored";
            EXPECT_EQ(view.siteList, QStringList{"antes"});
            EXPECT_TRUE(view.enabled.value(C::Edit1)) << "the fields stay open for a correction";
            continue;
        }
        // Edit3 now shows the normalised serial, and the stored identifier is the prefix "KOR:"
        // followed by it.
        EXPECT_EQ(dialogs.texts(), QStringList{kInsertedText});
        EXPECT_EQ(view.text(C::Edit3), c.stored);
        ASSERT_EQ(store.countRows(), 2 + c.sitesBefore);
        const SiteRow row = store.sites().last();
        EXPECT_EQ(row.text("Local"), c.nome);
        EXPECT_EQ(row.text("Identificador"), "KOR:" + c.stored);
        EXPECT_EQ(row.integer("Porta"), c.porta.toInt());
        EXPECT_EQ(view.siteList, store.listSites());
        // After a save, all four fields are locked and neither save button stays offered.
        for (Control field : {C::Edit1, C::Edit2, C::Edit6, C::Edit3})
            EXPECT_FALSE(view.enabled.value(field)) << controlName(field);
        EXPECT_FALSE(saveEnabled(C::BtGravarNovo));
        EXPECT_FALSE(saveEnabled(C::BtGravarValor));
    }
}

TEST_F(ConfigTabTest, GravarNovoTakesThePrefix) {
    // The prefix comes from the view, not the database: empty here, so the identifier is ":" plus
    // the serial padded to five digits, "42" → "00042".
    view.prefix = QString();
    typeNewSite({"PORTARIA", "host", "5001", "42", 0, {}, {}});
    tab.BtGravarNovoClick();
    EXPECT_EQ(view.siteList, QStringList{"PORTARIA"});
    EXPECT_EQ(store.sites().last().text("Identificador"), ":00042");
}

// After a reset emptied the table, a new row would take the settings row's place: reported as
// saved, it would never be listed.
TEST_F(ConfigTabTest, GravarNovoOnAnEmptiedTableIsRefused) {
    // deleteAll removes the settings row as well (the count is 0 afterwards), so a new row would
    // be the first one.
    store.deleteAll();
    typeNewSite({"A", "h", "5000", "1", 0, {}, {}});
    tab.BtGravarNovoClick();
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].contains("reset"));
    EXPECT_EQ(store.countRows(), 0);
}

TEST_F(ConfigTabTest, GravarValorCorrectsTimesAndStores) {
    // A refused channel keeps the values a fresh row has (name " ", time 0) and stays open. Edit5
    // keeps its text, except after the zero-pulse message, which puts "100" there.
    for (const ChannelCase& c : channelCases()) {
        SCOPED_TRACE(QString("%1 %2 '%3'").arg(c.position).arg(c.name, c.time).toStdString());
        removeAllSites(*opened.db);
        addSite("A");
        showSite("A");
        openChannel(c.position);
        dialogs.shown.clear();
        view.texts[C::Edit4] = c.name;
        view.checks[C::ChkPulsoNF] = c.flag;
        view.checks[C::ChkSom] = c.sound;
        view.texts[C::Edit5] = c.time;
        ASSERT_TRUE(saveEnabled(C::BtGravarValor));

        tab.BtGravarValorClick();

        const SiteRow row = siteNamed(store, "A");
        // Positions 1–16 are inputs numbered as they stand; higher ones are outputs counted from
        // 17, so position 19 is output 3.
        const bool input = c.position <= 16;
        const int n = input ? c.position : c.position - 16;
        using namespace channel_columns;
        // of() builds the column name from the column kind and the channel number.
        const QString name = row.text(of(input ? kInputName : kOutputName, n));
        if (!c.message.isEmpty()) {
            EXPECT_EQ(dialogs.texts(), QStringList{c.message});
            EXPECT_EQ(name, " ") << "a refused channel was stored";
            EXPECT_EQ(row.integer(of(kOutputTime, n)), 0);
            EXPECT_EQ(tab.state(), EditorState::ChannelOpen);
            if (c.message == kZeroPulseText)
                EXPECT_EQ(view.text(C::Edit5), "100");
            else
                EXPECT_EQ(view.text(C::Edit5), c.time) << "the field keeps its text";
            continue;
        }
        EXPECT_TRUE(dialogs.texts().isEmpty());
        expectStoredChannel(row, c);
        // Back to the site, ready for the next channel.
        EXPECT_EQ(tab.state(), EditorState::SiteShown);
        EXPECT_EQ(view.selector, 0);
        EXPECT_EQ(view.text(C::Edit4), "");
        EXPECT_EQ(view.text(C::Edit5), "");
        EXPECT_FALSE(view.checks.value(C::ChkPulsoNF) || view.checks.value(C::ChkSom));
        for (Control control : {C::Edit4, C::Edit5, C::ChkPulsoNF, C::ChkSom})
            EXPECT_FALSE(view.enabled.value(control)) << controlName(control);
        EXPECT_FALSE(saveEnabled(C::BtGravarValor));
        // Reopening the same channel needs no new site pick.
        openChannel(c.position);
        EXPECT_EQ(tab.state(), EditorState::ChannelOpen) << "the site stays selected";
    }
}

TEST_F(ConfigTabTest, GravarValorOnTheBlankEntryStoresNothing) {
    addSite("A");
    showSite("A");
    openChannel(17);
    view.texts[C::Edit4] = "x";
    // The handler reads the selector as it stands: on the blank entry nothing is written, so
    // output 1's name column BT1n keeps " ".
    view.selector = 0;  // chosen without closing the list
    tab.BtGravarValorClick();
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_EQ(siteNamed(store, "A").text("BT1n"), " ");
}

TEST_F(ConfigTabTest, ChoosingAChannelLoadsItsValues) {
    addSite("A");
    // For an output the last arguments are the Pulso flag and a time; for an input (5 below) they
    // are the NF and Som flags, as the checks read back.
    store.updateChannel(siteRowId(store, "A"), 16 + 3, "SIRENE", true, 250);
    store.updateChannel(siteRowId(store, "A"), 5, "PORTÃO", true, true);
    showSite("A");

    // An output shows the Pulso caption and the time field and hides Som; an input shows NF and
    // Som and hides the time field and its label.
    openChannel(16 + 3);
    EXPECT_EQ(view.text(C::Edit4), "SIRENE");
    EXPECT_TRUE(view.checks.value(C::ChkPulsoNF));
    EXPECT_EQ(view.text(C::ChkPulsoNF), "Pulso");
    EXPECT_EQ(view.text(C::Edit5), "250");
    EXPECT_FALSE(view.visible.value(C::ChkSom));
    EXPECT_TRUE(view.visible.value(C::Edit5));
    EXPECT_EQ(view.focus, C::Edit4);
    EXPECT_TRUE(saveEnabled(C::BtGravarValor));
    EXPECT_FALSE(saveEnabled(C::BtGravarNovo));
    EXPECT_EQ(tab.state(), EditorState::ChannelOpen);

    openChannel(5);
    EXPECT_EQ(view.text(C::Edit4), "PORTÃO");
    EXPECT_EQ(view.text(C::ChkPulsoNF), "NF");
    EXPECT_TRUE(view.checks.value(C::ChkPulsoNF));
    EXPECT_TRUE(view.checks.value(C::ChkSom));
    EXPECT_TRUE(view.visible.value(C::ChkSom));
    EXPECT_FALSE(view.visible.value(C::Edit5));
    EXPECT_FALSE(view.visible.value(C::LabelTempo));

    // The blank entry clears the channel fields and withdraws both save buttons.
    openChannel(0);
    EXPECT_EQ(view.text(C::Edit4), "");
    EXPECT_EQ(view.text(C::Edit5), "");
    EXPECT_FALSE(view.checks.value(C::ChkPulsoNF) || view.checks.value(C::ChkSom));
    EXPECT_FALSE(saveEnabled(C::BtGravarValor));
    EXPECT_FALSE(saveEnabled(C::BtGravarNovo));
    EXPECT_TRUE(view.visible.value(C::Edit4)) << "the blank entry leaves the name field shown";
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(ConfigTabTest, AnEmptyColumnStopsTheLoadingWithItsName) {
    addSite("A");
    exec("UPDATE Bd_Valores SET E2som = NULL WHERE Local = 'A'");
    store.updateChannel(siteRowId(store, "A"), 2, "SENSOR", true, true);
    // updateChannel writes E2som, so it is set to NULL again; loading channel 2 then meets a NULL
    // there after the name and NF have been loaded.
    exec("UPDATE Bd_Valores SET E2som = NULL WHERE Local = 'A'");
    showSite("A");
    openChannel(2);
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].contains("E2som"));
    EXPECT_EQ(view.text(C::Edit4), "SENSOR") << "what came before stays loaded";
    EXPECT_TRUE(view.checks.value(C::ChkPulsoNF));
}

TEST_F(ConfigTabTest, SaveButtonsFollowTheLastEvent) {
    addSite("A");
    struct Step {
        const char* what;
        std::function<void()> event;
        bool novo, valor;
    };
    // The steps run in order, each on the state the step before left. Leaving the serial field
    // offers only GRAVAR NOVO; leaving the name or time field, or clicking a check box, offers
    // only GRAVAR VALOR.
    const Step steps[] = {
        {"serial field", [&] { tab.Edit3Enter(); }, true, false},
        {"name field", [&] { tab.Edit4Enter(); }, false, true},
        {"serial again", [&] { tab.Edit3Enter(); }, true, false},
        {"time field", [&] { tab.Edit5Enter(); }, false, true},
        {"site picked", [&] { showSite("A"); }, false, false},
        {"Pulso clicked", [&] { tab.ChkPulsoNFClick(); }, false, true},
        {"blank entry", [&] { openChannel(0); }, false, false},
        {"Som clicked", [&] { tab.ChkSomClick(); }, false, true},
        // A new site has no channel open: GRAVAR VALOR would write the hidden one.
        {"new site prepared", [&] { tab.BtInserirNovoClick(); }, false, false},
        {"serial of the new site", [&] { tab.Edit3Enter(); }, true, false},
        {"site picked again", [&] { showSite("A"); }, false, false},
        {"channel opened", [&] { openChannel(17); }, false, true},
        {"site deleted",
         [&] {
             // The answer is queued before the click so that the confirmation is answered Yes.
             dialogs.answers = {dialogs::Answer::Yes};
             tab.BtApagarLocalClick();
         },
         false, false},
    };
    for (const Step& step : steps) {
        step.event();
        EXPECT_EQ(saveEnabled(C::BtGravarNovo), step.novo) << step.what;
        EXPECT_EQ(saveEnabled(C::BtGravarValor), step.valor) << step.what;
    }
}

// The check boxes show a channel's options only while that channel is open: every rule that
// leaves the editor without an open channel unticks them.
TEST_F(ConfigTabTest, NoTickOutlivesItsChannel) {
    addSite("A");
    // Rules without a target state, or targeting ChannelOpen, are skipped. Every other rule is
    // applied with both boxes ticked.
    for (const EditorRule& rule : editorRules()) {
        if (!rule.state || *rule.state == EditorState::ChannelOpen)
            continue;
        view.checks[C::ChkPulsoNF] = true;
        view.checks[C::ChkSom] = true;
        tab.apply(rule.event);
        EXPECT_FALSE(view.checks.value(C::ChkPulsoNF) || view.checks.value(C::ChkSom))
            << "event " << int(rule.event);
    }
    // As the operator meets it: Som ticked on an input, then another site picked unsaved.
    addSite("B");
    showSite("A");
    openChannel(3);
    view.checks[C::ChkSom] = true;
    // The handler only notes the click; the tick itself was set in the view above.
    tab.ChkSomClick();
    showSite("B");
    EXPECT_FALSE(view.checks.value(C::ChkSom));
}

// Clicks that reach GRAVAR VALOR when no channel is open on screen store nothing.
TEST_F(ConfigTabTest, GravarValorWithoutAnOpenChannelStoresNothing) {
    addSites({"A", "B"});
    // Output 1 of A holds BOMBA, Pulso and 500 ms. Each route leaves no channel open, then the
    // fields are filled with values that would overwrite all three if they were stored.
    store.updateChannel(siteRowId(store, "A"), 17, "BOMBA", true, 500);
    const std::pair<const char*, std::function<void()>> routes[] = {
        {"after INSERIR NOVO", [&] { tab.BtInserirNovoClick(); }},
        {"after the site was picked again", [&] { showSite("A"); }},
    };
    for (const auto& [what, route] : routes) {
        SCOPED_TRACE(what);
        showSite("A");
        openChannel(17);
        route();
        view.texts[C::Edit4] = "";
        view.checks[C::ChkPulsoNF] = false;
        view.texts[C::Edit5] = "0";
        tab.BtGravarValorClick();
        const SiteRow row = siteNamed(store, "A");
        EXPECT_EQ(row.text("BT1n"), "BOMBA");
        EXPECT_TRUE(row.boolean("BT1p"));
        EXPECT_EQ(row.integer("BT1t"), 500);
        EXPECT_TRUE(dialogs.texts().isEmpty());
        EXPECT_EQ(view.selector, 0);
    }
}

TEST_F(ConfigTabTest, TickingPulsoAsksForTheTime) {
    addSite("A");
    showSite("A");
    openChannel(17);
    view.checks[C::ChkPulsoNF] = false;
    // The handler sees the box as it was before the click, so false means this click ticks it.
    tab.ChkPulsoNFMouseUp();
    EXPECT_EQ(dialogs.texts(), QStringList{"Insira o tempo entre 100 e 4000 milissegundos."});
    EXPECT_EQ(view.focus, C::Edit5);

    dialogs.shown.clear();
    view.checks[C::ChkPulsoNF] = true;  // unticking
    tab.ChkPulsoNFMouseUp();
    // Input 1 shows the NF caption, and ticking NF asks for no time.
    openChannel(1);
    view.checks[C::ChkPulsoNF] = false;  // ticking NF
    tab.ChkPulsoNFMouseUp();
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(ConfigTabTest, KeyReleaseChecks) {
    // While typing, only a time above 4000 or one that is not an integer is reported. Empty text,
    // and 9 (below the 100 minimum), pass silently until the save.
    const std::pair<QString, QStringList> times[] = {
        {"4001", {"Valor máximo = 4000 ms"}},
        {"4000", {}},
        {"", {}},
        {"9", {}},
        {"12a", {"Tempo inválido: '12a' não é um número inteiro de milissegundos."}},
    };
    for (const auto& [time, messages] : times) {
        dialogs.shown.clear();
        view.texts[C::Edit5] = time;
        tab.Edit5KeyUp();
        EXPECT_EQ(dialogs.texts(), messages) << time.toStdString();
        EXPECT_EQ(view.text(C::Edit5), time) << "the field keeps its text";
    }
    // Makes sure the loop did show messages, so the name check below starts from a cleared record.
    ASSERT_FALSE(dialogs.shown.isEmpty());
    dialogs.shown.clear();
    view.texts[C::Edit4] = QString(30, 'x');
    tab.Edit4KeyUp();
    EXPECT_TRUE(dialogs.texts().isEmpty());
    view.texts[C::Edit4] = QString(31, 'x');
    tab.Edit4KeyUp();
    EXPECT_EQ(dialogs.texts(), QStringList{"Máximo 30 caracteres."});
}

TEST_F(ConfigTabTest, EnteringThePortFieldOffersTheDefaultPort) {
    // An empty port field gets 5000 on entry; a typed port is kept.
    tab.Edit6Enter();
    EXPECT_EQ(view.text(C::Edit6), "5000");
    view.texts[C::Edit6] = "6000";
    tab.Edit6Enter();
    EXPECT_EQ(view.text(C::Edit6), "6000");
}

TEST_F(ConfigTabTest, DeletingAsksAndRemovesOnlyTheNamedSite) {
    addSites({"A", "B", "C"});
    showSite("B");
    // Answering No deletes nothing; the question names the site that was shown.
    dialogs.answers = {dialogs::Answer::No};
    tab.BtApagarLocalClick();
    EXPECT_EQ(dialogs.texts(), QStringList{"Deseja apagar B ?"});
    EXPECT_EQ(store.listSites(), (QStringList{"A", "B", "C"}));

    // With B in the header and one of its channels open, Yes removes only B. It then clears the
    // header and the site fields, hides the channel controls and withdraws both save buttons.
    view.header = "B";
    openChannel(17);  // GRAVAR VALOR offered for B's output 1
    dialogs.answers = {dialogs::Answer::Yes};
    tab.BtApagarLocalClick();
    EXPECT_EQ(store.listSites(), (QStringList{"A", "C"}));
    EXPECT_EQ(view.siteList, (QStringList{"A", "C"}));
    EXPECT_EQ(view.header, "");
    for (Control field : {C::Edit1, C::Edit2, C::Edit6, C::Edit3})
        EXPECT_EQ(view.text(field), "") << controlName(field);
    for (Control control : {C::ComboBox1, C::Edit4, C::Edit5, C::ChkPulsoNF, C::ChkSom, C::LabelSel,
                            C::LabelNome, C::LabelTempo, C::Labelms})
        EXPECT_FALSE(view.visible.value(control)) << controlName(control);
    EXPECT_FALSE(view.selectable.value(C::BtGravarNovo));
    EXPECT_FALSE(view.selectable.value(C::BtGravarValor));
    EXPECT_FALSE(view.enabled.value(C::BtGravarValor)) << "nothing is left to save to";
}

TEST_F(ConfigTabTest, DeletingTheOnlySiteLeavesTheSettingsRow) {
    addSite("A");
    showSite("A");
    dialogs.answers = {dialogs::Answer::Yes};
    tab.BtApagarLocalClick();
    EXPECT_EQ(store.countRows(), 1);
    // The settings row keeps its prefix in Local.
    EXPECT_EQ(store.readSettings().text("Local"), "KOR");
    EXPECT_TRUE(view.siteList.isEmpty());
}

// With no site picked, or the picked one already deleted, nothing is asked and nothing deleted.
TEST_F(ConfigTabTest, DeletingWithNoSiteSelectedAsksNothing) {
    const QString none =
        QStringLiteral("Nenhum local selecionado. Selecione na lista o local que deseja apagar.");
    addSites({"A", "B"});
    // Two Yes answers are queued, but each "none" case asks nothing, so only the deletion of B
    // uses one.
    dialogs.answers = {dialogs::Answer::Yes, dialogs::Answer::Yes};
    tab.BtApagarLocalClick();  // nothing chosen yet
    EXPECT_EQ(dialogs.texts(), QStringList{none});

    showSite("B");
    // Deletes B with the first queued Yes.
    tab.BtApagarLocalClick();
    dialogs.shown.clear();
    tab.BtApagarLocalClick();  // the chosen one is gone
    EXPECT_EQ(dialogs.texts(), QStringList{none});
    EXPECT_EQ(store.listSites(), QStringList{"A"});

    // A site loaded on CONTROLAR before the tab was entered is not the one this tab shows: such
    // a loading never reaches the tab.
    addSite("Gama");
    // Granting access after Gama was added selects no site in the tab.
    tab.DigitarSenhaOk(view.password);
    dialogs.shown.clear();
    tab.BtApagarLocalClick();
    EXPECT_EQ(dialogs.texts(), QStringList{none});

    // After GRAVAR NOVO the fields show the new site, which is not picked in the list.
    showSite("Gama");
    typeNewSite({"Delta", "h", "5000", "4", 0, {}, {}});
    tab.BtGravarNovoClick();
    dialogs.shown.clear();
    tab.BtApagarLocalClick();
    EXPECT_EQ(dialogs.texts(), QStringList{none});
    EXPECT_EQ(store.listSites(), (QStringList{"A", "Gama", "Delta"}));

    // A table without sites.
    store.deleteAll();
    // Writing the settings on an emptied table leaves one row again, as the count below shows.
    store.updateSettings({{"Local", "KOR"}});
    dialogs.shown.clear();
    tab.BtApagarLocalClick();
    EXPECT_EQ(dialogs.texts(), QStringList{none});
    EXPECT_EQ(store.countRows(), 1);
}

TEST_F(ConfigTabTest, ResetWithSitesThenAgainWithNone) {
    addSites({"A", "B", "C"});
    // Non-default settings, so the second reset can be seen to rewrite them.
    store.updateSettings({{"Senha", "1234"}, {"Ultimo_evento", 37}, {"BT4n", "2"}});
    showSite("A");
    view.siteList = {"A", "B", "C"};

    view.texts[C::Edit1] = "reset";
    // The first reset removes every row and stays in the program, in NewSite with Edit1 cleared.
    tab.BtInserirNovoClick();
    EXPECT_EQ(dialogs.texts(), QStringList{kDeletedText});
    EXPECT_EQ(store.countRows(), 0) << "every row, the settings row included";
    EXPECT_TRUE(view.siteList.isEmpty());
    EXPECT_FALSE(view.log.contains("program ends"));
    EXPECT_EQ(tab.state(), EditorState::NewSite);
    EXPECT_EQ(view.text(C::Edit1), "");

    dialogs.shown.clear();
    view.log.clear();
    view.texts[C::Edit1] = "reset";
    // A second reset finds no site. It restarts the journal, shows the closing message, ends the
    // program and rewrites the settings: event counter 1, BT4n "00", empty password and prefix.
    tab.BtInserirNovoClick();
    EXPECT_EQ(dialogs.texts(), QStringList{kClosingText});
    // Keeps only the journal, message and exit entries, so that their relative order is what gets
    // compared.
    const QStringList order = view.log.filter(QRegularExpression("journal|information|ends"));
    EXPECT_EQ(order,
              (QStringList{"journal from 1", "information: " + kClosingText, "program ends"}));
    ASSERT_EQ(store.countRows(), 1);
    const SiteRow settings = store.readSettings();
    EXPECT_EQ(settings.integer("Ultimo_evento"), 1);
    EXPECT_EQ(settings.text("BT4n"), "00");
    EXPECT_EQ(settings.text("Senha"), "");
    EXPECT_EQ(settings.text("Local"), "");
}

TEST_F(ConfigTabTest, ResetWithNoSiteKeepsPasswordAndPrefix) {
    // With no site but with the settings row present, reset ends the program and resets the
    // counters, but keeps the password and the prefix.
    store.updateSettings({{"Senha", "1234"}, {"Ultimo_evento", 37}});
    view.texts[C::Edit1] = "reset";
    tab.BtInserirNovoClick();
    EXPECT_TRUE(view.log.contains("program ends"));
    const SiteRow settings = store.readSettings();
    EXPECT_EQ(settings.integer("Ultimo_evento"), 1);
    EXPECT_EQ(settings.text("BT4n"), "00");
    EXPECT_EQ(settings.text("Senha"), "1234");
    EXPECT_EQ(settings.text("Local"), "KOR");
}

TEST_F(ConfigTabTest, OnlyLowerCaseResetIsTheCommandWord) {
    addSites({"A"});
    // Any other capitalisation or spacing acts as a plain INSERIR NOVO. No site is added, the
    // fields are cleared with Edit5 at "0", and Edit1 is enabled and focused with the selector
    // hidden.
    for (const QString word : {"Reset", "RESET", "reset ", " reset"}) {
        view.texts[C::Edit1] = word;
        view.texts[C::Edit2] = "h";
        tab.BtInserirNovoClick();
        EXPECT_EQ(store.listSites(), QStringList{"A"}) << word.toStdString();
        EXPECT_TRUE(dialogs.texts().isEmpty()) << word.toStdString();
        EXPECT_EQ(view.text(C::Edit1), "") << "the text is discarded";
        EXPECT_EQ(view.text(C::Edit2), "");
        EXPECT_EQ(view.text(C::Edit5), "0");
        EXPECT_TRUE(view.enabled.value(C::Edit1));
        EXPECT_EQ(view.focus, C::Edit1);
        EXPECT_FALSE(view.visible.value(C::ComboBox1));
        EXPECT_EQ(tab.state(), EditorState::NewSite);
    }
}

class AccessCheck : public ConfigTabTest {
  protected:
    // A monitoring width and an enabled ComboBox2 are set first, so that tests can see the width
    // switched and the combo disabled. The log is cleared so each test sees only its own entries.
    void SetUp() override {
        view.width = 816;
        view.comboBox2Enabled = true;
        tab.ConfigurarClick();
        view.log.clear();
    }
};

TEST_F(AccessCheck, EnteringTheTabAsksOnceAndKeepsTheMonitoringWidth) {
    // Entering narrows the window to 615, keeps 816 as the monitoring width and clears the
    // selection once.
    EXPECT_EQ(view.width, 615);
    EXPECT_EQ(view.monitoringWidth, 816);
    EXPECT_EQ(view.selectionCleared, 1);
    tab.ConfigurarClick();  // already configuring
    EXPECT_TRUE(view.log.isEmpty());
    // While access is granted, entering again asks nothing and keeps Largura_form, whatever
    // the window's width has become.
    tab.DigitarSenhaOk("1234");
    view.log.clear();
    view.width = 700;
    // Once access is granted, a later entry neither prompts nor overwrites the kept width.
    tab.ConfigurarClick();
    EXPECT_TRUE(view.log.isEmpty());
    EXPECT_EQ(view.monitoringWidth, 816);
}

// Access lasts one visit, and only the rules know whether it was granted: a window that the
// operator resized to the configuration width is asked like any other.
TEST_F(AccessCheck, EveryEntryAfterADepartureAsksAgain) {
    // Each departure ends configuring, so the next entry prompts again even when the width is
    // already 615.
    const std::pair<const char*, std::function<void()>> departures[] = {
        {"granted, then CONTROLAR",
         [&] {
             tab.DigitarSenhaOk("1234");
             tab.ControlarClick();
         }},
        {"refused", [&] { tab.DigitarSenhaOk("errada"); }},
        {"Sair", [&] { tab.DigitarSenhaCancelled(); }},
    };
    for (const auto& [what, leave] : departures) {
        SCOPED_TRACE(what);
        leave();
        EXPECT_FALSE(tab.configuring());
        view.width = 615;  // resized by hand to the configuration width
        view.log.clear();
        tab.ConfigurarClick();
        EXPECT_EQ(view.log, QStringList{"prompt shown"});
        EXPECT_TRUE(tab.configuring());
    }
}

TEST_F(AccessCheck, WrongPasswordGoesBackToControlar) {
    view.width = 615;
    // Each entry restores the monitoring width and logs the return to the previous tab before the
    // message. The width is set back to 615 so that every round shows the restore.
    for (const QString entry : {"123", "12345", "", "abcd"}) {
        view.log.clear();
        dialogs.shown.clear();
        tab.DigitarSenhaOk(entry);
        EXPECT_EQ(view.width, 816);
        EXPECT_EQ(view.log, (QStringList{"previous tab", "prompt hidden", "prompt closed",
                                         "plain: Senha INCORRETA !"}));
        EXPECT_EQ(tab.state(), EditorState::Locked);
        view.width = 615;
    }
}

TEST_F(AccessCheck, ComparisonIsExactAndCaseSensitive) {
    struct Case {
        QString senha, entry;
        bool granted;
    };
    // An empty password accepts only empty input. Case, accented case and a trailing space all
    // count as different. "link dropped" is logged only on a grant.
    const Case cases[] = {
        {"", "", true},       {"", " ", false},        {"Abc", "abc", false},
        {"Abc", "Abc", true}, {"ação", "AÇÃO", false}, {"1234", "1234 ", false},
    };
    for (const Case& c : cases) {
        view.password = c.senha;
        view.log.clear();
        tab.DigitarSenhaOk(c.entry);
        EXPECT_EQ(view.log.contains("link dropped"), c.granted)
            << c.senha.toStdString() << " / " << c.entry.toStdString();
    }
}

TEST_F(AccessCheck, RightPasswordOpensTheIdleEditorAndDropsTheLink) {
    view.texts[C::Edit1] = "old";
    view.texts[C::Edit4] = "old";
    view.checks[C::ChkSom] = true;
    view.selector = 0;
    // From the OK button, the prompt closes before the message. The editor opens idle: fields
    // cleared and locked, Edit5 at "0", the selector hidden and no save button offered.
    tab.DigitarSenhaOk("1234", PromptKey::OkButton);
    EXPECT_EQ(view.log, (QStringList{"link dropped", "prompt closed", "plain: " + kGrantedText}));
    EXPECT_FALSE(view.comboBox2Enabled);
    EXPECT_EQ(view.header, "Selecione um local abaixo");
    EXPECT_EQ(view.text(C::Edit1), "");
    EXPECT_EQ(view.text(C::Edit4), "");
    EXPECT_EQ(view.text(C::Edit5), "0");
    EXPECT_FALSE(view.checks.value(C::ChkSom));
    EXPECT_FALSE(view.visible.value(C::ComboBox1));
    for (Control field : {C::Edit1, C::Edit2, C::Edit6, C::Edit3})
        EXPECT_FALSE(view.enabled.value(field)) << controlName(field);
    EXPECT_FALSE(saveEnabled(C::BtGravarNovo));
    EXPECT_FALSE(saveEnabled(C::BtGravarValor));
    EXPECT_EQ(view.width, 615);
    EXPECT_EQ(tab.state(), EditorState::Idle);

    // From Enter the message is shown while the prompt is still up.
    view.log.clear();
    tab.DigitarSenhaOk("1234", PromptKey::Enter);
    EXPECT_EQ(view.log, (QStringList{"link dropped", "plain: " + kGrantedText, "prompt closed"}));
}

TEST_F(AccessCheck, SairGoesBackWithoutAMessage) {
    // Sair goes back to the previous tab, restores the width and shows no message.
    tab.DigitarSenhaCancelled();
    EXPECT_EQ(view.width, 816);
    EXPECT_EQ(view.log, (QStringList{"previous tab", "prompt closed"}));
    EXPECT_TRUE(dialogs.texts().isEmpty());
}
