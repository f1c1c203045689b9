#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QScreen>
#include <QSignalSpy>
#include <QTabBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <initializer_list>
#include <optional>

#include <SQLiteCpp/Statement.h>

#include "app/Aplicacao.h"
#include "app/Form_Fechando.h"
#include "app/SingleInstance.h"
#include "app/StartOptions.h"
#include "app/Tela_Abertura.h"
#include "app/uMain.h"
#include "journal/ReadThread.h"
#include "journal/ui/Registros.h"
#include "panel/LedIcons.h"
#include "registry/Channels.h"
#include "registry/DataRoot.h"
#include "registry/ui/DigitarSenha.h"
#include "tests/support/DialogsRecorder.h"
#include "tests/support/LayoutChecks.h"
#include "tests/support/ReadOnlyFile.h"
#include "tests/support/SiteRows.h"
#include "tests/support/TempDataRoot.h"
#include "tests/support/Wine.h"
#include "ui/HouseStyle.h"

namespace {

// A started panel on a fresh data root whose journal writer is driven by hand.
class Shell : public ::testing::Test {
  protected:
    void start() {
        app = std::make_unique<Aplicacao>(/*startsWriter=*/false);
        window().closingPause = std::chrono::milliseconds(0);
        window().writeWaitLimit = std::chrono::milliseconds(50);
        // Whether this machine has a sound device is not the test's business.
        window().soundAvailable = sound;
        window().show();
    }
    TKOR_Mobile& window() { return app->mainWindow(); }
    SiteRow settings() {
        auto opened = Database::open(DataRoot::databaseFile());
        return SiteStore(*opened.db).readSettings();
    }
    void presetSettings(const QList<QPair<QString, QVariant>>& values,
                        const QStringList& sites = {}) {
        auto opened = Database::open(DataRoot::databaseFile());
        SiteStore store(*opened.db);
        store.updateSettings(values);
        for (const QString& name : sites) {
            store.appendSite({name, "127.0.0.1", "5000", "KOR:00001"});
        }
    }

    // The content of the one export file written; empty (and a failure) unless exactly one.
    QByteArray onlyExport() {
        const QStringList exports = QDir(DataRoot::exportFolder()).entryList({"Reg_*.txt"});
        EXPECT_EQ(exports.size(), 1);
        if (exports.size() != 1)
            return {};
        QFile file(DataRoot::exportFolder() + "/" + exports.first());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    TempDataRoot root;
    DialogsRecorder dialogs;
    std::unique_ptr<Aplicacao> app;
    bool sound = true;  // what the sound check answers
};

TEST_F(Shell, StartListsSitesSortedAndWritesTheStartRow) {
    presetSettings({{"Ultimo_evento", 42}}, {"PORTARIA", "ALMOXARIFADO", "DEPOSITO"});
    {
        auto opened = Database::open(DataRoot::databaseFile());
        SQLite::Statement insert(
            *opened.db, "INSERT INTO BD_Eventos (Indice, Tipo_evento) VALUES (?, 'Entrada')");
        for (int indice = 1; indice <= 41; ++indice) {
            insert.bind(1, indice);
            insert.exec();
            insert.reset();
        }
    }
    start();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.texts().join('\n').toStdString();
    EXPECT_EQ(window().windowTitle(), "Painel de Controle QUIV-16E - Servidor v2.0");
    ASSERT_EQ(window().ListBox1->count(), 3);
    EXPECT_EQ(window().ListBox1->item(0)->text(), "ALMOXARIFADO");
    EXPECT_EQ(window().ListBox1->item(2)->text(), "PORTARIA");
    // The start row lands at the stored slot and the counter moves on.
    EXPECT_EQ(app->journal().Num_evento(), 43);
    EXPECT_EQ(app->journal().index(41, 1).data().toString(), "Programa");
    EXPECT_EQ(app->journal().index(41, 2).data().toString(), "Iniciado");
    EXPECT_TRUE(app->journal().SemaforoVerde());
    EXPECT_EQ(window().TabControl1->currentIndex(), 0);
    EXPECT_FALSE(window().EditRetorno->isVisible());
    EXPECT_EQ(window().Rectangle1->height(), 58);
}

TEST_F(Shell, StoredSelectorPositionSetsTheWidth) {
    struct Case {
        const char* stored;
        int index;
        int width;
    };
    const Case cases[] = {{"00", 0, 416}, {"1", 1, 616},  {"2", 2, 816},
                          {"7", 0, 416},  {"-1", 0, 416}, {"abc", 0, 416}};
    for (const Case& c : cases) {
        TempDataRoot caseRoot;
        presetSettings({{"BT4n", c.stored}}, {"UM"});
        start();
        EXPECT_EQ(window().ComboBox2->currentIndex(), c.index) << c.stored;
        EXPECT_EQ(window().frameGeometry().width(), c.width) << c.stored;
        EXPECT_EQ(app->settings().Largura_form, c.width) << c.stored;
        // A bad position never costs the operator the site list.
        EXPECT_EQ(window().ListBox1->count(), 1) << c.stored;
        EXPECT_TRUE(dialogs.shown.isEmpty()) << c.stored;
        app.reset();
    }
}

TEST_F(Shell, FrameCloseIsRefusedUntilTheExitIsConfirmed) {
    start();
    EXPECT_FALSE(window().close());
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(dialogs.texts(), QStringList{"Clique na seta abaixo para sair."});

    dialogs.shown.clear();
    dialogs.answers = {dialogs::Answer::No};
    window().Image1Click();
    EXPECT_EQ(dialogs.texts(), QStringList{"Deseja fechar este aplicativo?"});
    EXPECT_FALSE(window().PodeSair);
    EXPECT_FALSE(window().Timer2.isActive());
    EXPECT_FALSE(app->fechando().isVisible());
}

TEST_F(Shell, ConfirmedExitWritesJournalSettingsAndExport) {
    presetSettings({}, {"UM"});
    start();
    window().ComboBox2->setCurrentIndex(2);
    app->registros().show();

    dialogs.answers = {dialogs::Answer::Yes};
    window().Image1Click();
    EXPECT_TRUE(window().PodeSair);
    EXPECT_TRUE(window().Timer2.isActive());
    EXPECT_EQ(window().Timer2.interval(), 1200);
    EXPECT_FALSE(app->registros().isVisible());
    EXPECT_TRUE(app->fechando().isVisible());

    app->writer()->runTurn();  // the writer's turn that the exit asked for
    window().Timer2Timer();
    EXPECT_FALSE(window().isVisible());
    EXPECT_FALSE(app->fechando().isVisible());
    EXPECT_EQ(dialogs.texts(), QStringList{"Deseja fechar este aplicativo?"});

    const SiteRow stored = settings();
    EXPECT_EQ(stored.text("BT4n"), "2");
    EXPECT_EQ(stored.integer("Ultimo_evento"), 2);
    EXPECT_TRUE(onlyExport().contains("Salvo pelo fechamento do programa"));
}

TEST_F(Shell, ExitStillClosesWhenTheJournalCannotBeWritten) {
    start();
    dialogs.answers = {dialogs::Answer::Yes};
    window().Image1Click();
    window().Timer2Timer();  // the writer never ran: the bounded wait gives up
    EXPECT_FALSE(window().isVisible());
    ASSERT_EQ(dialogs.texts().size(), 2);
    EXPECT_TRUE(dialogs.texts()[1].contains("registro de eventos"));
}

TEST_F(Shell, EmptySelectorTextIsStoredAsDoubleZero) {
    start();
    window().ComboBox2->setCurrentIndex(-1);
    dialogs.answers = {dialogs::Answer::Yes};
    window().Image1Click();
    app->writer()->runTurn();
    window().Timer2Timer();
    EXPECT_EQ(settings().text("BT4n"), "00");
}

TEST_F(Shell, F1TogglesTheLastFrameLineAndAClickHidesIt) {
    start();
    QTest::keyRelease(&window(), Qt::Key_F1);
    EXPECT_TRUE(window().EditRetorno->isVisible());
    QTest::keyRelease(&window(), Qt::Key_F1);
    EXPECT_FALSE(window().EditRetorno->isVisible());
    QTest::keyRelease(&window(), Qt::Key_F1);
    QTest::mouseClick(window().EditRetorno, Qt::LeftButton);
    EXPECT_FALSE(window().EditRetorno->isVisible());
}

// A file that is no database, an empty one (more likely damaged than new) or a folder in the
// database's place is told in Portuguese and left as it is: no fresh settings row, no password
// prompt. The window stays usable and the exit still ends the program.
TEST_F(Shell, WhatIsNoDatabaseGivesAClearMessageAndTheWindowStaysUsable) {
    struct Case {
        const char* name;
        QByteArray content;
        bool folder;
        const char* message;
    };
    const Case cases[] = {
        {"not SQLite", QByteArray(4096, 'x'), false, "não é um banco de dados SQLite"},
        {"empty", {}, false, "está vazio (0 bytes) e pode estar danificado; nada foi alterado"},
        {"a folder", {}, true, "é uma pasta, não um arquivo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDataRoot caseRoot;
        QDir().mkpath(DataRoot::exportFolder());
        if (c.folder) {
            ASSERT_TRUE(QDir().mkpath(DataRoot::databaseFile()));
        } else {
            QFile file(DataRoot::databaseFile());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        dialogs.shown.clear();
        start();
        ASSERT_FALSE(dialogs.shown.isEmpty());
        EXPECT_TRUE(dialogs.texts().first().contains(c.message))
            << dialogs.texts().first().toStdString();
        EXPECT_TRUE(window().isVisible());
        EXPECT_EQ(window().ListBox1->count(), 0);

        // The exit image still ends the program; its failures are told, not fatal.
        dialogs.shown.clear();
        dialogs.answers = {dialogs::Answer::Yes};
        window().Image1Click();
        window().Timer2Timer();
        EXPECT_FALSE(window().isVisible());
        app.reset();
        if (!c.folder) {
            QFile file(DataRoot::databaseFile());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), c.content);
        }
        EXPECT_EQ(QDir(caseRoot.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  (QStringList{"Bd", "Registros"}));
    }
}

// A data root that takes no files is told at the start, in one sentence with the journal's: the
// events will be neither stored nor exported (never the promise of an export that will fail at
// the close). An export folder that takes no files is told too, the journal still being stored.
TEST_F(Shell, ARootThatTakesNoFilesIsToldAtTheStart) {
    struct Case {
        const char* name;
        bool wholeRoot;  // the root, Bd and Registros read-only; else Registros is a file
        const char* told;
    };
    const Case cases[] = {
        {"Registros is a file", false, "não poderá ser exportado"},
        {"read-only root", true, "não serão gravados no banco de dados nem exportados"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDataRoot caseRoot;
        presetSettings({{"Senha", "1234"}}, {"UM"});
        std::vector<std::unique_ptr<ReadOnlyFile>> readOnly;
        if (c.wholeRoot) {
            for (const QString& path :
                 {DataRoot::exportFolder(), DataRoot::databaseFile(), DataRoot::path()}) {
                readOnly.push_back(std::make_unique<ReadOnlyFile>(path));
                if (readOnly.back()->writable())
                    GTEST_SKIP() << "the file system lets this process write anyway";
            }
        } else {
            ASSERT_TRUE(QDir(DataRoot::exportFolder()).removeRecursively());
            QFile file(DataRoot::exportFolder());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        dialogs.shown.clear();
        start();
        const QString said = dialogs.texts().join('\n');
        EXPECT_TRUE(said.contains(c.told)) << said.toStdString();
        EXPECT_TRUE(said.contains(QDir::toNativeSeparators(DataRoot::exportFolder())))
            << said.toStdString();
        EXPECT_FALSE(said.contains("serão exportados ao fechar")) << said.toStdString();

        dialogs.shown.clear();
        dialogs.answers = {dialogs::Answer::Yes};
        window().Image1Click();
        window().Timer2Timer();
        EXPECT_FALSE(window().isVisible());
        const QString atClose = dialogs.texts().join('\n');
        for (const char* english : {"Read-only", "No such", "denied", "not permitted"})
            EXPECT_FALSE(atClose.contains(english)) << atClose.toStdString();
        app.reset();
    }
}

TEST(Splash, CompletesOnceAfterItsTimer) {
    TAbertura splash;
    EXPECT_FALSE(splash.Timer1.isActive());
    splash.show();
    EXPECT_TRUE(splash.Timer1.isActive());
    EXPECT_EQ(splash.Timer1.interval(), 3000);
    EXPECT_FALSE(splash.Completed);
    splash.Timer1Timer();
    EXPECT_TRUE(splash.Completed);
    EXPECT_FALSE(splash.Timer1.isActive());
    splash.hide();
    splash.show();  // a second showing does not restart it
    EXPECT_FALSE(splash.Timer1.isActive());
}

// The logo stands whole above "Iniciando...", nothing covers the text.
TEST(Splash, ShowsTheWholeLogoAboveItsText) {
    TAbertura splash;
    EXPECT_EQ(splash.objectName(), "Abertura");
    EXPECT_EQ(splash.size(), QSize(200, 190));
    EXPECT_EQ(splash.minimumSize(), splash.maximumSize());
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    expectReadableLayout(splash);
    EXPECT_EQ(splash.Label1->text(), "Iniciando...");
    EXPECT_EQ(splash.Label1->geometry().bottom(), splash.rect().bottom());  // along the bottom
    expectFont(splash.Label1, "Verdana", 14, false);
    const QPixmap logo = splash.Image1->pixmap();
    EXPECT_EQ(logo.size(), QSize(144, 144));
    EXPECT_GE(splash.Image1->y(), 10);
    EXPECT_LE(logo.width(), splash.Image1->contentsRect().width());
    EXPECT_LE(logo.height(), splash.Image1->contentsRect().height());
    EXPECT_LT(splash.Image1->geometry().bottom(), splash.Label1->y());
}

// The icon's pictures are compiled into a library; a build that failed to link them in would
// leave every window with the platform's blank icon.
TEST(StartOptions, TheApplicationIconCarriesEverySize) {
    const QIcon icon = start_options::applicationIcon();
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
        EXPECT_EQ(icon.pixmap(size).size(), QSize(size, size)) << size;
    }
}

// Every program of the panel ends a wrong command line with its usage on standard error and
// status 2; Qt's own options (one dash, as Qt documents them) still reach the application.
TEST(StartOptions, AnUnknownOptionIsAUsageError) {
    struct Case {
        QStringList args;
        std::optional<int> status;
        const char* named;  // what the error names, when there is one
    };
    const Case cases[] = {
        {{"--bogus"}, 2, "--bogus"},
        {{"-x"}, 2, "-x"},
        {{"sobra"}, 2, "sobra"},
        {{"--help"}, 0, nullptr},
        {{"--version"}, 0, nullptr},
        {{}, std::nullopt, nullptr},
        {{"-platform", "offscreen"}, std::nullopt, nullptr},
        {{"--platform=offscreen", "-reverse"}, std::nullopt, nullptr},
        {{"-style=fusion", "-qwindowgeometry", "416x720+0+0"}, std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        const QString line = c.args.join(' ');
        SCOPED_TRACE(line.toStdString());
        QString outText;
        QString errText;
        QTextStream out(&outText);
        QTextStream err(&errText);
        start_options::Choices choices;
        EXPECT_EQ(start_options::handle(QStringList{"quiv16e"} + c.args, out, err, choices),
                  c.status);
        out.flush();
        err.flush();
        if (c.status == 2) {
            EXPECT_TRUE(outText.isEmpty());
            EXPECT_TRUE(errText.contains(c.named)) << errText.toStdString();
            // The usage, as --help shows it.
            EXPECT_TRUE(errText.contains("Uso: ")) << errText.toStdString();
            EXPECT_TRUE(errText.contains("--help")) << errText.toStdString();
        } else {
            EXPECT_TRUE(errText.isEmpty()) << errText.toStdString();
        }
    }
}

// --read-only reaches the panel that starts; Qt's own options beside it are left to Qt.
TEST(StartOptions, ReadOnlyIsTakenFromTheCommandLine) {
    const std::pair<QStringList, bool> cases[] = {
        {{}, false},
        {{"--read-only"}, true},
        {{"-platform", "offscreen", "--read-only"}, true},
    };
    for (const auto& [args, readOnly] : cases) {
        QString text;
        QTextStream out(&text);
        start_options::Choices choices;
        EXPECT_FALSE(start_options::handle(QStringList{"quiv16e"} + args, out, out, choices));
        EXPECT_EQ(choices.readOnly, readOnly) << args.join(' ').toStdString();
    }
}

// Without a display the one line says what was tried and what Qt answered, not only that it
// failed.
TEST(StartOptions, TheNoDisplayLineNamesWhatWasTriedAndWhatQtSaid) {
    struct Case {
        QString platform, qtQpaPlatform, display, wayland;
        QStringList said;
        QStringList expected;
    };
    const QString failed =
        "This application failed to start because no Qt platform plugin "
        "could be initialized.\n\nAvailable platform plugins are: xcb.";
    const Case cases[] = {
        {"",
         "",
         ":987",
         "",
         {"could not connect to display :987", failed},
         {"DISPLAY=\":987\"", "WAYLAND_DISPLAY não definida", "could not connect to display :987",
          "no Qt platform plugin could be initialized."}},
        {"xcb", "wayland", "", "", {failed}, {"-platform \"xcb\"", "DISPLAY não definida"}},
        {"",
         "wayland",
         "",
         "wayland-0",
         {failed},
         {"QT_QPA_PLATFORM=\"wayland\"", "WAYLAND_DISPLAY=\"wayland-0\""}},
    };
    for (const Case& c : cases) {
        const QString line = start_options::noDisplayMessage(c.platform, c.qtQpaPlatform, c.display,
                                                             c.wayland, c.said);
        SCOPED_TRACE(line.toStdString());
        EXPECT_TRUE(line.startsWith("quiv16e: nenhuma tela gráfica disponível"));
        EXPECT_FALSE(line.contains('\n'));
        EXPECT_FALSE(line.contains("Available platform plugins"));
        for (const QString& part : c.expected)
            EXPECT_TRUE(line.contains(part)) << part.toStdString();
    }
}

}  // namespace

namespace {

TEST_F(Shell, SelectorChangesTheWidthAndControlarTakesIt) {
    presetSettings({}, {"UM"});
    start();
    ASSERT_EQ(app->settings().Largura_form, 416);
    const int widths[] = {416, 616, 816};
    for (int position : {2, 0, 1}) {
        window().ComboBox2->setCurrentIndex(position);
        window().ComboBox2Change();
        EXPECT_EQ(window().frameGeometry().width(), widths[position]);
    }
    EXPECT_EQ(app->settings().Largura_form, 416);  // only the CONTROLAR click takes the width
    window().ControlarClick();
    EXPECT_EQ(app->settings().Largura_form, 616);
    EXPECT_TRUE(window().ComboBox2->isEnabled());
}

// What the operator sees of the main window at each column count: the header band, the tabs,
// the site list's header and the list stacked top to bottom across the whole width; in the
// header band every item whole, none covering another, the exit image 5 px from the top and the
// right edge; every caption readable in its house font.
TEST_F(Shell, TheWindowReadsAtEveryColumnCount) {
    start();
    TKOR_Mobile& w = window();
    expectFont(w.LabelLogo, "Verdana", 26, true);
    expectFont(w.LabelIp, "Verdana", 16, true);
    expectFont(w.ListBox1, "Verdana", 16, false);
    expectFont(w.EditRetorno, "Verdana", 9, false);
    EXPECT_EQ(w.LabelLogo->text(), "kor");
    EXPECT_EQ(w.LabelLogo->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(w.LabelThreadOn->text(), "o");
    EXPECT_EQ(w.LabelThreadOn->palette().color(QPalette::WindowText).rgba(),
              TReadThread::kRoyalBlue);
    EXPECT_EQ(w.LabelIp->text(), "LOCAIS CADASTRADOS");
    EXPECT_EQ(w.LabelIp->palette().color(QPalette::WindowText).rgba(), 0xFF4682B4);
    EXPECT_EQ(w.TabControl1->tabText(0), "CONTROLAR");
    EXPECT_EQ(w.TabControl1->tabText(1), "CONFIGURAR");
    EXPECT_EQ(w.TabControl1->widget(0), w.Controlar);
    EXPECT_EQ(w.TabControl1->widget(1), w.Configurar);
    EXPECT_TRUE(w.EditRetorno->isReadOnly());
    EXPECT_EQ(w.EditRetorno->alignment(), Qt::AlignCenter);

    for (int position : {0, 1, 2}) {
        SCOPED_TRACE(position);
        w.ComboBox2->setCurrentIndex(position);
        w.ComboBox2Change();
        QCoreApplication::processEvents();

        // The stack, top to bottom, each part across the whole window.
        EXPECT_EQ(w.Rectangle1->geometry(), QRect(0, 0, w.width(), 58));
        EXPECT_EQ(w.Rectangle3->geometry(), QRect(0, 58, w.width(), 390));
        EXPECT_EQ(w.ListBoxHeader1->y(), w.Rectangle3->geometry().bottom() + 1);
        EXPECT_EQ(w.ListBoxHeader1->width(), w.width());
        EXPECT_EQ(w.ListBox1->y(), w.ListBoxHeader1->geometry().bottom() + 1);
        EXPECT_EQ(w.ListBox1->geometry().bottom(), w.rect().bottom());  // the rest of the window
        EXPECT_EQ(w.ListBox1->width(), w.width());

        expectReadableLayout(*w.Rectangle1);
        expectReadableLayout(*w.ListBoxHeader1);
        const QRect exit = w.Image1->geometry();
        EXPECT_EQ(exit.width(), 54);
        EXPECT_EQ(exit.top(), 5);
        EXPECT_EQ(w.Rectangle1->width() - 1 - exit.right(), 5);
        // The band is drawn steel blue between the header's items.
        const QImage band = w.Rectangle1->grab().toImage();
        EXPECT_EQ(band.pixelColor(w.Image2->geometry().right() + 10, 54).rgba(), 0xFF4682B4);

        // The two tabs share the strip's width, each caption whole in the tab font.
        const QTabBar* strip = w.TabControl1->tabBar();
        EXPECT_EQ(strip->height(), 49);
        EXPECT_EQ(strip->tabRect(0).left(), 0);
        EXPECT_EQ(strip->tabRect(1).left(), strip->tabRect(0).right() + 1);
        EXPECT_EQ(strip->tabRect(1).right(), strip->width() - 1);
        const QFontMetrics tabFont(house_style::verdana(14, true));
        for (int tab : {0, 1})
            EXPECT_LT(tabFont.horizontalAdvance(strip->tabText(tab)), strip->tabRect(tab).width());
    }

    // The last-frame line, when shown, takes the bottom 32 px and the list ends above it.
    QTest::keyRelease(&w, Qt::Key_F1);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.EditRetorno->geometry(), QRect(0, w.height() - 32, w.width(), 32));
    EXPECT_EQ(w.ListBox1->geometry().bottom() + 1, w.EditRetorno->y());
}

TEST_F(Shell, ControlarClickStatusLineDependsOnRegisteredSites) {
    start();
    window().ControlarClick();
    EXPECT_EQ(window().LabelIp->text(), "LOCAIS CADASTRADOS");
    app.reset();

    presetSettings({}, {"UM"});
    start();
    window().ListBox1->setCurrentRow(0);
    window().ControlarClick();
    EXPECT_EQ(window().LabelIp->text(), "Selecione um local abaixo");
    EXPECT_TRUE(window().ListBox1->selectedItems().isEmpty());
    EXPECT_EQ(window().ListBoxComandoSaidas->LabelIpTopo->text(), "MONITORAÇÃO E ACIONAMENTO");
}

TEST_F(Shell, ClickingASiteLoadsItIntoThePanel) {
    // The site's device refuses: a loopback port that was just free.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    {
        auto opened = Database::open(DataRoot::databaseFile());
        SiteStore store(*opened.db);
        store.appendSite({"PORTARIA", "127.0.0.1", "5001", "KOR:00002"});
        store.appendSite({"DEMONSTRAÇÃO", "127.0.0.1", QString::number(port), "KOR:00001"});
        const qint64 demo = siteRowId(store, "DEMONSTRAÇÃO");
        store.updateChannel(demo, 1, "PORTÃO", true, true);
        store.updateChannel(demo, kChannels + 3, "SIRENE", true, 250);
    }
    start();
    window().ListBox1->setCurrentRow(0);  // sorted: DEMONSTRAÇÃO first
    window().ListBox1MouseUp();

    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.texts().join('\n').toStdString();
    // Loaded, then the connect failed: no journal row, no selection left.
    EXPECT_EQ(window().link().site.Local_Selecionado, "DEMONSTRAÇÃO");
    EXPECT_EQ(window().LabelIp->text(), "Falha de conexão com este local");
    EXPECT_TRUE(window().ListBox1->selectedItems().isEmpty());
    EXPECT_EQ(window().link().site.NumeroSerie, "00001");
    EXPECT_TRUE(window().link().site.Enf[1]);
    EXPECT_TRUE(window().link().site.Esom[1]);
    EXPECT_TRUE(window().link().site.Bp[3]);
    EXPECT_EQ(window().link().site.Bp_tmp[3], 250);
    EXPECT_EQ(window().link().site.Entrada[1], "E1-OFF");
    EXPECT_EQ(window().link().client.host(), "127.0.0.1");
    EXPECT_EQ(window().link().client.port(), port);
    const IoPanel& panel = *window().ListBoxComandoSaidas;
    EXPECT_EQ(panel.item(ItemKind::Entrada, 1)->text(), "PORTÃO");
    EXPECT_EQ(panel.item(ItemKind::Saida, 3)->text(), "SIRENE");
    EXPECT_TRUE(panel.item(ItemKind::Saida, 3)->hasMark());
    EXPECT_FALSE(panel.item(ItemKind::Saida, 4)->hasMark());
    // Events journalled from now on carry the loaded site's host.
    app->journal().RegistraEvento("Conexão", "Conectado", "- - - - -");
    EXPECT_EQ(app->journal().cell(1, 5), "127.0.0.1");
    EXPECT_EQ(app->journal().cell(0, 5), "");  // the start row's host was still empty
}

TEST_F(Shell, MouseReleaseWithNoSiteSelectedResetsTheStatusLine) {
    presetSettings({}, {"UM"});
    start();
    window().LabelIp->setText("qualquer");
    window().ListBox1MouseUp();
    EXPECT_EQ(window().LabelIp->text(), "LOCAIS CADASTRADOS");
    EXPECT_EQ(window().link().site.Local_Selecionado, "");
}

TEST(Fechando, ShowsItsNoticeWhiteOnSteelBlueWithoutButtons) {
    TFechando notice;
    EXPECT_EQ(notice.Label1->text(), "Encerrando...");
    EXPECT_EQ(notice.size(), QSize(222, 20));
    EXPECT_EQ(notice.palette().color(QPalette::Window), QColor::fromRgba(0xFF4682B4));
    EXPECT_TRUE(notice.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(notice.findChildren<QAbstractButton*>().isEmpty());
    EXPECT_EQ(notice.windowTitle(), "Mensagem");
    expectReadableLayout(notice);
    expectFont(notice.Label1, "Arial", 16, true);
    // As drawn: steel blue around the text, white letters on it.
    const QImage drawn = notice.grab().toImage();
    EXPECT_EQ(drawn.pixelColor(0, 0), QColor::fromRgba(0xFF4682B4));
    EXPECT_EQ(drawn.pixelColor(drawn.width() - 1, drawn.height() - 1),
              QColor::fromRgba(0xFF4682B4));
    bool whiteText = false;
    for (int x = 0; x < drawn.width() && !whiteText; ++x)
        for (int y = 0; y < drawn.height() && !whiteText; ++y)
            whiteText = drawn.pixelColor(x, y) == QColor(Qt::white);
    EXPECT_TRUE(whiteText);
}

}  // namespace

namespace {

// Damages the page of BD_Eventos in the closed database file, so that reading the journal fails
// while the rest of the file still opens; returns the damaged page as it now is.
QByteArray damageJournalPage() {
    int page = 0;
    int pageSize = 0;
    {
        auto opened = Database::open(DataRoot::databaseFile());
        opened.db->exec(
            "INSERT INTO BD_Eventos (Indice, Tipo_evento) VALUES (1, 'A'), (2, 'B'), (3, 'C')");
        page = opened.db->execAndGet("SELECT rootpage FROM sqlite_master WHERE name = 'BD_Eventos'")
                   .getInt();
        pageSize = opened.db->execAndGet("PRAGMA page_size").getInt();
    }
    QFile file(DataRoot::databaseFile());
    EXPECT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(qint64(page - 1) * pageSize);
    file.write(QByteArray(16, '\x7f'));  // no valid b-tree page begins so
    file.seek(qint64(page - 1) * pageSize);
    return file.read(pageSize);
}

QByteArray journalPage(int size, qint64 offset) {
    QFile file(DataRoot::databaseFile());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    file.seek(offset);
    return file.read(size);
}

// A journal table the start cannot read keeps what it holds: the operator is told once that
// this run's events will not be stored, no writer ever rewrites the table, and the exit still
// exports what this run recorded.
TEST_F(Shell, AJournalThatCannotBeLoadedIsNeverRewritten) {
    presetSettings({}, {"UM"});
    const QByteArray damaged = damageJournalPage();
    int page = 0;
    {
        auto opened = Database::open(DataRoot::databaseFile());
        page = opened.db->execAndGet("SELECT rootpage FROM sqlite_master WHERE name = 'BD_Eventos'")
                   .getInt();
    }
    const qint64 offset = qint64(page - 1) * damaged.size();
    start();
    ASSERT_EQ(dialogs.texts().size(), 1) << dialogs.texts().join('\n').toStdString();
    EXPECT_TRUE(dialogs.texts()[0].contains("não serão gravados"));
    EXPECT_EQ(window().ListBox1->count(), 1);  // the rest of the window is usable
    EXPECT_EQ(app->writer(), nullptr);

    app->journal().RegistraEvento("Conexão", "Conectado", "- - - - -");
    dialogs.answers = {dialogs::Answer::Yes};
    window().Image1Click();
    window().Timer2Timer();
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(dialogs.texts().size(), 2);  // the question only: nothing more to tell
    app.reset();
    EXPECT_EQ(journalPage(damaged.size(), offset), damaged);

    EXPECT_TRUE(onlyExport().contains("Conectado"));
}

// F1 and F2 act on every key release of the main window, whatever widget has the focus, an
// edit field included; each release acts once.
TEST_F(Shell, F1AndF2ActWhileAnEditFieldHasTheFocus) {
    start();
    window().TabControl1->setCurrentIndex(1);
    for (QWidget* focused :
         std::initializer_list<QWidget*>{window().Editor->Edit1, window().ListBox1}) {
        focused->setFocus();
        QTest::keyRelease(focused, Qt::Key_F1);
        EXPECT_TRUE(window().EditRetorno->isVisible()) << focused->objectName().toStdString();
        QTest::keyRelease(focused, Qt::Key_F1);
        EXPECT_FALSE(window().EditRetorno->isVisible()) << focused->objectName().toStdString();
    }
    const QRect area = window().screen()->geometry();
    window().move(area.topLeft());
    QTest::keyRelease(window().Editor->Edit1, Qt::Key_F2);
    const QRect frame = window().frameGeometry();
    EXPECT_EQ(frame.left(), area.x() + (area.width() - frame.width()) / 2);
}

// A held F1 or F2 repeats its release while it is down; only the last one, which Qt does not
// mark as repeated, acts: the last-frame line ends toggled once, the window is centred once.
TEST_F(Shell, AHeldF1OrF2ActsOnceOnItsLastRelease) {
    start();
    const QRect area = window().screen()->geometry();
    const auto centred = [&] {
        const QRect frame = window().frameGeometry();
        return frame.left() == area.x() + (area.width() - frame.width()) / 2;
    };
    for (Qt::Key key : {Qt::Key_F1, Qt::Key_F2}) {
        SCOPED_TRACE(key);
        window().move(area.topLeft());
        const bool lineShown = window().EditRetorno->isVisible();
        QTest::keyPress(&window(), key);
        for (int repeat = 0; repeat < 5; ++repeat) {
            QKeyEvent released(QEvent::KeyRelease, key, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(&window(), &released);
            QKeyEvent pressed(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(&window(), &pressed);
            EXPECT_EQ(window().EditRetorno->isVisible(), lineShown);
            EXPECT_FALSE(centred());
        }
        QTest::keyRelease(&window(), key);
        EXPECT_EQ(window().EditRetorno->isVisible(), key == Qt::Key_F1 ? !lineShown : lineShown);
        EXPECT_EQ(centred(), key == Qt::Key_F2);
    }
}

// Ultimo_evento that is not a number still starts the journal at slot 1 on an empty journal, and
// the operator is told, as for any settings-row value that does not convert.
TEST_F(Shell, AnUltimoEventoThatIsNotANumberIsTold) {
    presetSettings({{"Ultimo_evento", "abc"}}, {"UM"});
    start();
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].contains("Ultimo_evento"));
    EXPECT_TRUE(dialogs.texts()[0].contains("\"abc\""));
    EXPECT_EQ(app->journal().cell(0, 1), "Programa");
    EXPECT_EQ(app->journal().Num_evento(), 2);
    EXPECT_EQ(window().ListBox1->count(), 1);
}

// A counter that cannot be read must not send the start row over stored row 1 of a journal that
// is not full: the start continues after the newest stored row, as after a crash.
TEST_F(Shell, AnUnreadableCounterContinuesAfterTheNewestStoredRow) {
    for (const char* counter : {"UPDATE Bd_Valores SET Ultimo_evento = 'zz'",
                                "UPDATE Bd_Valores SET Ultimo_evento = 2147483648",
                                "UPDATE Bd_Valores SET Ultimo_evento = NULL",
                                "ALTER TABLE Bd_Valores DROP COLUMN Ultimo_evento"}) {
        SCOPED_TRACE(counter);
        TempDataRoot fresh;
        presetSettings({}, {"UM"});
        {
            auto opened = Database::open(DataRoot::databaseFile());
            opened.db->exec(counter);
            opened.db->exec(
                "INSERT INTO BD_Eventos (Indice, Tipo_evento) VALUES (1, 'Primeiro'), "
                "(2, 'Segundo'), (3, 'Terceiro')");
        }
        start();
        EXPECT_EQ(app->journal().cell(0, 1), "Primeiro");
        EXPECT_EQ(app->journal().cell(3, 1), "Programa");
        EXPECT_EQ(app->journal().Num_evento(), 5);
        // A dropped column is added back first, and that is told too.
        const bool columnAdded = QByteArray(counter).startsWith("ALTER");
        ASSERT_EQ(dialogs.texts().size(), columnAdded ? 2 : 1);
        EXPECT_TRUE(dialogs.texts().last().contains("depois do evento mais recente"))
            << dialogs.texts().join('|').toStdString();
        app.reset();
        dialogs.shown.clear();
    }
}

// Without a sound device an alerting input would be silent unknown to the operator: a mark in
// the header band says so, after the window is shown, without a box that would cover the panel
// at every start; the tones keep their timing (SystemTone waits them out).
TEST_F(Shell, NoSoundDeviceIsMarkedInTheHeaderWithoutABox) {
    for (bool available : {false, true}) {
        SCOPED_TRACE(available);
        sound = available;
        start();
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.texts().join('|').toStdString();
        const QLabel* mark = window().SoundOffMark;
        EXPECT_EQ(mark->isVisible(), !available);
        EXPECT_EQ(mark->parentWidget(), window().Rectangle1);
        EXPECT_TRUE(mark->toolTip().contains("alertas sonoros")) << mark->toolTip().toStdString();
        EXPECT_TRUE(mark->toolTip().contains("não serão ouvidos"));
        // Whole in the band beside the exit image, covering nothing, at the narrowest width.
        EXPECT_EQ(window().frameGeometry().width(), 416);
        expectReadableLayout(*window().Rectangle1);
        EXPECT_LT(mark->geometry().right(), window().Image1->x());
        EXPECT_GT(mark->x(), window().Image2->geometry().right());
        window().hide();
        window().show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialogs.shown.isEmpty());
        app.reset();
    }
}

// Missing LED files are told once, in one box, and only after the main window is shown.
TEST_F(Shell, MissingLedFilesAreToldOnceAfterTheWindowIsShown) {
    const QString previous = QDir::currentPath();
    QTemporaryDir empty;
    QDir::setCurrent(empty.path());
    // Nowhere else either: the build puts the icons next to this test program.
    const LedIcons::FoldersOverride nowhere({empty.path()});
    start();
    EXPECT_TRUE(dialogs.shown.isEmpty());  // nothing before the window is on screen
    QCoreApplication::processEvents();
    QDir::setCurrent(previous);
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].contains("\"Ledliga.ico\""));
    EXPECT_TRUE(dialogs.texts()[0].contains("\"Leddesl.ico\""));
    window().ListBoxComandoSaidas->setItemState(ItemKind::Entrada, 1, true);
    window().ListBoxComandoSaidas->setItemState(ItemKind::Saida, 1, false);
    EXPECT_EQ(dialogs.texts().size(), 1);
}

}  // namespace

// One panel per data root: a second start on a held root is told so and leaves the database
// alone; a lock left by a killed panel is taken over silently.
TEST(OnePanelPerRoot, ASecondStartIsRefusedAndAStaleLockTakenOver) {
    TempDataRoot root;
    DialogsRecorder dialogs;
    {
        SingleInstance first(root.path());
        ASSERT_TRUE(first.claim());

        SingleInstance second(root.path());
        EXPECT_FALSE(second.claim(std::chrono::milliseconds(0)));
        ASSERT_EQ(dialogs.texts(), QStringList{SingleInstance::alreadyOpenText(root.path())});
        EXPECT_FALSE(QFileInfo::exists(root.file("Bd")));
    }
    dialogs.shown.clear();

    // Lock files left by a panel that was killed: its process is gone, or it was killed before
    // it had written itself in.
    const std::pair<const char*, QByteArray> leftovers[] = {
        {"owner gone", "2147480000\nquiv16e\n\n"},
        {"owner never written", ""},
    };
    for (const auto& [name, content] : leftovers) {
        QFile stale(root.file("quiv16e.lock"));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly | QIODevice::Truncate));
        stale.write(content);
        stale.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                          QFileDevice::FileModificationTime);
        stale.close();
        SingleInstance restarted(root.path());
        EXPECT_TRUE(restarted.claim(std::chrono::milliseconds(0))) << name;
        EXPECT_TRUE(dialogs.shown.isEmpty()) << name;
        // And it is held again: the next start is refused.
        SingleInstance third(root.path());
        EXPECT_FALSE(third.claim(std::chrono::milliseconds(0))) << name;
        dialogs.shown.clear();
    }

    // A lock made on another machine (a data root on a shared folder) cannot be checked from
    // here, and a folder in the lock file's place keeps no second panel out: both refuse the
    // start, saying whose lock it is and how to release it, or what stands in its place.
    const QString lockFile = root.file("quiv16e.lock");
    const std::pair<const char*, QStringList> refused[] = {
        {"another machine",
         {"PORTARIA-PC", "4242", QDir::toNativeSeparators(lockFile), "apague o arquivo"}},
        {"a folder", {"há uma pasta", QDir::toNativeSeparators(lockFile)}},
    };
    for (const auto& [name, named] : refused) {
        if (named.first() == "PORTARIA-PC") {
            QFile file(lockFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("4242\nquiv16e\nPORTARIA-PC\n0123abcd\n");
            file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                             QFileDevice::FileModificationTime);
        } else {
            ASSERT_TRUE(QDir().mkpath(lockFile));
        }
        dialogs.shown.clear();
        SingleInstance refusedStart(root.path());
        EXPECT_FALSE(refusedStart.claim(std::chrono::milliseconds(0))) << name;
        ASSERT_EQ(dialogs.texts().size(), 1) << name;
        for (const QString& part : named)
            EXPECT_TRUE(dialogs.texts()[0].contains(part)) << dialogs.texts()[0].toStdString();
        QFile::remove(lockFile);
        QDir().rmdir(lockFile);
    }
}

// The refused start brings the first panel forward: a request through a local socket (a named
// pipe on Windows) that the first panel answers by showing itself.
TEST(OnePanelPerRoot, ARefusedStartBringsTheFirstForward) {
    QUIV_SKIP_UNDER_WINE(
        "a request between two objects of one process does not arrive through "
        "the named pipe");
    TempDataRoot root;
    DialogsRecorder dialogs;
    SingleInstance first(root.path());
    ASSERT_TRUE(first.claim());
    QSignalSpy called(&first, &SingleInstance::showRequested);

    SingleInstance second(root.path());
    EXPECT_FALSE(second.claim(std::chrono::milliseconds(0)));
    EXPECT_TRUE(called.count() == 1 || called.wait(5000));
}
