#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <optional>

#include "link/CurrentSite.h"
#include "panel/AlertTone.h"
#include "panel/IoPanel.h"
#include "panel/PanelScreen.h"
#include "registry/ui/SiteList.h"
#include "tests/panel/SiteFixture.h"
#include "tests/support/DialogsRecorder.h"
#include "tests/support/LayoutChecks.h"

namespace {

constexpr QRgb kOn = 0xFF4682B4;
constexpr QRgb kOff = 0xFFB0C4DE;

// Runs the test body in an empty working directory, where no LED file is found.
class EmptyWorkingDir {
  public:
    EmptyWorkingDir() : previous_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }
    ~EmptyWorkingDir() { QDir::setCurrent(previous_); }

  private:
    QTemporaryDir dir_;
    QString previous_;
};

// The widgets a loading writes, as the main window holds them, and the screen object over them.
struct Screen {
    explicit Screen(SiteStore& store) : screen(panel, LabelIp, ListBox1, EditRetorno, tone, store) {
        QObject::connect(&screen, &PanelScreen::siteLoaded,
                         [this](const SiteFields& fields) { announced << fields.name; });
    }

    // Selects `name` in the site list, filled as the program fills it, and loads it.
    bool select(SiteStore& store, const QString& name) {
        site_list::fill(ListBox1, store.siteEntries());
        const QList<QListWidgetItem*> found = ListBox1.findItems(name, Qt::MatchExactly);
        EXPECT_EQ(found.size(), 1) << name.toStdString();
        return !found.isEmpty() && selectLine(ListBox1.row(found.first()));
    }
    // Selects line `row` of the site list as it stands and loads it; a site that loaded is
    // handed to the link's current-site state, as the window hands it on.
    bool selectLine(int row) {
        ListBox1.setCurrentRow(row);
        const std::optional<SiteFields> loaded = screen.SelecionaLocal();
        if (loaded)
            takeSite(site, *loaded);
        return loaded.has_value();
    }

    IoPanel panel;
    QLabel LabelIp{QStringLiteral("LOCAIS CADASTRADOS")};
    QListWidget ListBox1;
    QLineEdit EditRetorno;
    ToneRecorder tone;
    PanelScreen screen;
    CurrentSite site;
    QStringList announced;  // the sites siteLoaded() announced
};

}  // namespace

TEST(PanelWidget, BuildsTheLayoutByName) {
    IoPanel panel;
    EXPECT_EQ(panel.objectName(), "ListBoxComandoSaidas");
    EXPECT_EQ(panel.size(), QSize(865, 335));
    EXPECT_EQ(panel.LabelIpTopo->objectName(), "LabelIpTopo");
    EXPECT_EQ(panel.LabelIpTopo->text(), "MONITORAÇÃO E ACIONAMENTO");
    expectFont(panel.LabelIpTopo, "Verdana", 16, true);
    for (const ItemPlace& place : panel_layout::items()) {
        auto* item = panel.findChild<PanelItem*>(place.name);
        ASSERT_NE(item, nullptr) << place.name.toStdString();
        EXPECT_EQ(item, panel.item(place.kind, place.channel));
        EXPECT_TRUE(item->text().isEmpty());
        EXPECT_EQ(item->textColour().rgba(), kOff);
        EXPECT_FALSE(item->led().isNull());  // the grey LED before any update
        EXPECT_FALSE(item->hasMark());
    }
    const struct {
        const char* name;
        QRect rect;
    } fillers[] = {{"Rectangle4", {182, 234, 17, 50}},
                   {"Rectangle5", {382, 232, 17, 50}},
                   {"Rectangle6", {582, 234, 17, 50}},
                   {"Rectangle7", {782, 234, 17, 50}}};
    for (const auto& f : fillers) {
        auto* filler = panel.findChild<QWidget*>(f.name);
        ASSERT_NE(filler, nullptr) << f.name;
        EXPECT_EQ(filler->geometry(), f.rect);
    }
}

// As the operator reads the panel: the title strip on top, below it the items whole, none over
// another, in four columns of eight, inputs 1-8, inputs 9-16, outputs 1-8, outputs 9-16, each
// column top to bottom, rows lined up across the columns.
TEST(PanelWidget, ItemsReadInFourColumnsOfEightBelowTheHeader) {
    IoPanel panel;
    QList<QWidget*> items;
    for (ItemKind kind : {ItemKind::Entrada, ItemKind::Saida})
        for (int canal = 1; canal <= 16; ++canal)
            items.append(panel.item(kind, canal));
    QList<QWidget*> controls = items;
    controls.prepend(panel.LabelIpTopo);
    expectApart(controls, panel.rect());

    const QRect header = panel.LabelIpTopo->geometry();
    for (const QWidget* item : items)
        EXPECT_GT(item->y(), header.bottom()) << item->objectName().toStdString();

    for (int i = 0; i < items.size(); ++i) {
        const int column = i / 8;
        const int row = i % 8;
        const QWidget* item = items[i];
        SCOPED_TRACE(item->objectName().toStdString());
        const QWidget* top = items[i - row];
        EXPECT_EQ(item->x(), top->x()) << "out of its column";
        if (row > 0) {
            EXPECT_EQ(item->y(), items[i - 1]->geometry().bottom() + 1) << "not below the last";
        }
        if (column > 0) {
            const QWidget* left = items[i - 8];
            EXPECT_EQ(item->y(), left->y()) << "off its row";
            EXPECT_GT(item->x(), left->geometry().right()) << "not right of the last column";
        }
    }
}

// The white fillers in the gaps reach into the right ends of the items of columns 2 to 4; they
// must never hide what an item shows there, such as the pulse mark of outputs 6, 7, 14 and 15.
TEST(PanelWidget, FillersNeverHideAnItem) {
    IoPanel panel;
    QList<QWidget*> fillers;
    for (const char* name : {"Rectangle4", "Rectangle5", "Rectangle6", "Rectangle7"}) {
        fillers.append(panel.findChild<QWidget*>(name));
        ASSERT_NE(fillers.back(), nullptr) << name;
    }
    const QObjectList stacking = panel.children();  // bottom first
    for (const QWidget* filler : fillers) {
        for (const PanelItem* item : panel.findChildren<PanelItem*>()) {
            if (filler->geometry().intersects(item->geometry())) {
                EXPECT_LT(stacking.indexOf(filler), stacking.indexOf(item))
                    << filler->objectName().toStdString() << " lies over "
                    << item->objectName().toStdString();
            }
        }
    }

    for (int saida : {6, 7, 14, 15}) {
        SCOPED_TRACE(saida);
        PanelItem* item = panel.item(ItemKind::Saida, saida);
        ASSERT_TRUE(std::any_of(fillers.begin(), fillers.end(), [item](const QWidget* filler) {
            return filler->geometry().intersects(item->geometry());
        })) << "no filler reaches this item";
        // The item's right end as drawn on the panel, without and with the mark.
        const QRect rightEnd(item->geometry().right() - 20, item->y(), 21, item->height());
        panel.setPulseMark(saida, false);
        const QImage without = panel.grab(rightEnd).toImage();
        panel.setPulseMark(saida, true);
        const QImage with = panel.grab(rightEnd).toImage();
        EXPECT_TRUE(with != without) << "the mark does not show";
    }
}

TEST(PanelWidget, ShowsStatesMarksAndReportsClicks) {
    IoPanel panel;
    const QPixmap grey = panel.item(ItemKind::Saida, 5)->led();
    panel.setItemState(ItemKind::Saida, 5, true);
    PanelItem* saida5 = panel.item(ItemKind::Saida, 5);
    EXPECT_EQ(saida5->textColour().rgba(), kOn);
    const QPixmap lit = saida5->led();
    EXPECT_NE(lit.toImage(), grey.toImage());
    EXPECT_EQ(lit.size(), QSize(25, 25));
    panel.setItemState(ItemKind::Saida, 5, false);
    EXPECT_EQ(saida5->textColour().rgba(), kOff);
    EXPECT_NE(saida5->led().toImage(), lit.toImage());

    panel.setPulseMark(5, true);
    EXPECT_TRUE(saida5->hasMark());
    panel.setPulseMark(5, false);
    EXPECT_FALSE(saida5->hasMark());

    QSignalSpy clicks(&panel, &IoPanel::itemClicked);
    QTest::mouseClick(saida5, Qt::LeftButton);
    QTest::mouseClick(panel.item(ItemKind::Entrada, 16), Qt::LeftButton);
    ASSERT_EQ(clicks.size(), 2);
    EXPECT_EQ(clicks[0][0].value<ItemKind>(), ItemKind::Saida);
    EXPECT_EQ(clicks[0][1].toInt(), 5);
    EXPECT_EQ(clicks[1][0].value<ItemKind>(), ItemKind::Entrada);
    EXPECT_EQ(clicks[1][1].toInt(), 16);

    // Not live (no link): the item is drawn faded, and still takes clicks, so that the
    // panel can say the module is disconnected.
    panel.setLive(true);
    panel.setItemState(ItemKind::Saida, 5, true);
    const QImage live = saida5->grab().toImage();
    panel.setLive(false);
    EXPECT_FALSE(saida5->isLive());
    EXPECT_NE(saida5->grab().toImage(), live);
    EXPECT_EQ(saida5->textColour().rgba(), kOn) << "the last state stays readable";
    QTest::mouseClick(saida5, Qt::LeftButton);
    ASSERT_EQ(clicks.size(), 3);
    panel.setLive(true);
    EXPECT_EQ(saida5->grab().toImage(), live);

    // Locked after a command: clicks go nowhere until the next status frame enables it.
    panel.setEnabled(false);
    QTest::mouseClick(saida5, Qt::LeftButton);
    EXPECT_EQ(clicks.size(), 3);
}

namespace {

// Counts the paint events of a widget and of every widget in it.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(QWidget* widget) {
        widget->installEventFilter(this);
        for (QWidget* child : widget->findChildren<QWidget*>())
            child->installEventFilter(this);
    }
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Delivers the updates asked for so far, and the paints they cause.
void drawPending() {
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

}  // namespace

// A status frame repeats the states the panel already shows about three times a second. Shown
// again, a state, name, mark or liveness must draw nothing: every label drawn draws the panel
// and the tab page behind it as well, which made the steady exchange cost a share of a core.
// A change is still drawn (which also shows that the paints are counted at all).
TEST(PanelWidget, DrawsAnItemAgainOnlyWhenWhatItShowsChanges) {
    using Step = std::function<void(IoPanel&)>;
    const auto state = [](ItemKind kind, int canal, bool on) {
        return [=](IoPanel& p) { p.setItemState(kind, canal, on); };
    };
    const auto name = [](const char* text) {
        return [=](IoPanel& p) { p.setItemText(ItemKind::Saida, 4, QString::fromUtf8(text)); };
    };
    const auto mark = [](bool shown) { return [=](IoPanel& p) { p.setPulseMark(4, shown); }; };
    const auto live = [](bool on) { return [=](IoPanel& p) { p.setLive(on); }; };
    const struct {
        const char* what;
        ItemKind kind;
        int canal;
        Step before, after;
        bool drawn;
    } cases[] = {
        {"input on again", ItemKind::Entrada, 3, state(ItemKind::Entrada, 3, true),
         state(ItemKind::Entrada, 3, true), false},
        {"input off again", ItemKind::Entrada, 3, state(ItemKind::Entrada, 3, false),
         state(ItemKind::Entrada, 3, false), false},
        {"output on again", ItemKind::Saida, 4, state(ItemKind::Saida, 4, true),
         state(ItemKind::Saida, 4, true), false},
        {"same name", ItemKind::Saida, 4, name("LUZ PÁTIO"), name("LUZ PÁTIO"), false},
        {"same mark", ItemKind::Saida, 4, mark(true), mark(true), false},
        {"still live", ItemKind::Saida, 4, live(true), live(true), false},
        {"input turns off", ItemKind::Entrada, 3, state(ItemKind::Entrada, 3, true),
         state(ItemKind::Entrada, 3, false), true},
        {"output turns on", ItemKind::Saida, 4, state(ItemKind::Saida, 4, false),
         state(ItemKind::Saida, 4, true), true},
        {"new name", ItemKind::Saida, 4, name("LUZ PÁTIO"), name("SIRENE"), true},
        {"mark taken away", ItemKind::Saida, 4, mark(true), mark(false), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IoPanel panel;
        panel.setLive(true);
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        c.before(panel);
        drawPending();
        PaintCounter counter(panel.item(c.kind, c.canal));
        c.after(panel);
        drawPending();
        EXPECT_EQ(counter.paints > 0, c.drawn) << counter.paints << " paints";
    }
}

// The panel never opens a box itself: it describes both missing files in one text, and the
// window decides when to show it.
TEST(PanelWidget, MissingLedFilesAreDescribedByNameWithoutABox) {
    DialogsRecorder dialogs;
    EmptyWorkingDir empty;
    IoPanel panel;
    const QImage grey = panel.item(ItemKind::Entrada, 1)->led().toImage();
    const QString problem = panel.loadLeds({QDir::currentPath()});
    EXPECT_TRUE(problem.contains("\"Ledliga.ico\""));
    EXPECT_TRUE(problem.contains("\"Leddesl.ico\""));
    EXPECT_TRUE(problem.contains("não foi encontrado"));
    // The state still shows by colour; the picture stays the grey LED.
    panel.setItemState(ItemKind::Entrada, 1, true);
    panel.setItemState(ItemKind::Entrada, 1, false);
    panel.setItemState(ItemKind::Entrada, 1, true);
    EXPECT_EQ(panel.item(ItemKind::Entrada, 1)->textColour().rgba(), kOn);
    EXPECT_EQ(panel.item(ItemKind::Entrada, 1)->led().toImage(), grey);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// The working directory, the executable's folder and the installed data folder, in that order:
// a panel started from a menu (working directory $HOME) finds the installed icons, and a copy
// that is no icon does not hide a good one further on.
TEST(LedIconLookup, FirstUsableCopyInOrderAndEveryPlaceNamedWhenNoneIs) {
    const QString shipped = QCoreApplication::applicationDirPath() + "/" + LedIcons::kLitFile;
    ASSERT_TRUE(QFileInfo::exists(shipped));
    enum Copy { None, Good, Broken };
    struct Case {
        Copy workingDir, besideProgram, dataFolder;
        int expected;  // index of the folder read; -1 when none is usable
    };
    const Case cases[] = {
        {Good, Good, Good, 0},   {None, Good, Good, 1},      {None, None, Good, 2},
        {Broken, Good, None, 1}, {Broken, None, Broken, -1}, {None, None, None, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.workingDir << c.besideProgram << c.dataFolder);
        QTemporaryDir dirs[3];
        QStringList folders;
        const Copy copies[3] = {c.workingDir, c.besideProgram, c.dataFolder};
        for (int i = 0; i < 3; ++i) {
            folders << dirs[i].path();
            const QString target = dirs[i].filePath(LedIcons::kLitFile);
            if (copies[i] == Good) {
                ASSERT_TRUE(QFile::copy(shipped, target));
            } else if (copies[i] == Broken) {
                QFile file(target);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write("no icon");
            }
        }
        LedIcons leds(folders);
        const bool found = !leds.led(true).isNull();
        EXPECT_EQ(found, c.expected >= 0);
        if (found) {
            EXPECT_EQ(leds.source(true), dirs[c.expected].filePath(LedIcons::kLitFile));
            continue;
        }
        for (const QString& folder : folders)
            EXPECT_TRUE(leds.problem().contains(QDir::toNativeSeparators(folder)));
    }
}

// Without a given list the panel looks in the working directory, beside the program, and in
// share/quiv16e beside the program's bin folder, as the installed layout has it.
TEST(LedIconLookup, StandardFoldersFollowTheInstalledLayout) {
    EmptyWorkingDir elsewhere;
    const QString bin = QCoreApplication::applicationDirPath();
    EXPECT_EQ(LedIcons::standardFolders(),
              (QStringList{QDir::currentPath(), bin, QDir::cleanPath(bin + "/../share/quiv16e")}));
}

TEST(SelecionaLocalScreen, SetsNamesAndMarksAndAnnouncesTheSite) {
    DialogsRecorder dialogs;
    SiteFixture db;
    db.add("Portaria", "KOR:00123");
    db.channel("Portaria", 1, "PORTÃO", false, false);
    db.channel("Portaria", 19, "TRAVA", true, 300);
    db.add("Outro", "KOR:00999");

    Screen s(db.store);
    s.site.Rele[2] = true;
    ASSERT_TRUE(s.select(db.store, "Portaria"));

    EXPECT_EQ(s.LabelIp.text(), "Portaria");
    EXPECT_EQ(s.panel.item(ItemKind::Entrada, 1)->text(), "PORTÃO");
    EXPECT_EQ(s.panel.item(ItemKind::Saida, 3)->text(), "TRAVA");
    EXPECT_TRUE(s.panel.item(ItemKind::Saida, 3)->hasMark());
    EXPECT_FALSE(s.panel.item(ItemKind::Saida, 2)->hasMark());
    EXPECT_FALSE(s.site.Rele[2]) << "no relay state of another site is kept";
    EXPECT_EQ(s.announced, QStringList{"Portaria"});

    // Another site where output 3 is not a pulse output takes the mark away.
    ASSERT_TRUE(s.select(db.store, "Outro"));
    EXPECT_FALSE(s.panel.item(ItemKind::Saida, 3)->hasMark());
    EXPECT_EQ(s.panel.item(ItemKind::Saida, 3)->text(), " ");
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST(SelecionaLocalScreen, ABadPortStopsTheLoadingWithAMessageNamingTheColumn) {
    DialogsRecorder dialogs;
    SiteFixture db;
    db.add("Bom", "KOR:00001", "5001", "127.0.0.1");
    db.channel("Bom", 1, "BOM", false, false);
    db.add("Ruim", "KOR:00002", "porta", "127.0.0.2");
    Screen s(db.store);
    ASSERT_TRUE(s.select(db.store, "Bom"));
    EXPECT_FALSE(s.select(db.store, "Ruim"));
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].contains("Porta")) << dialogs.texts()[0].toStdString();
    EXPECT_EQ(s.LabelIp.text(), "Ruim");
    EXPECT_EQ(s.screen.loadedSite().serial, "00002");
    EXPECT_EQ(s.screen.loadedSite().ip, "127.0.0.2");
    EXPECT_EQ(s.screen.loadedSite().portNumber, 5001);
    EXPECT_EQ(s.panel.item(ItemKind::Entrada, 1)->text(), "BOM");
    EXPECT_EQ(s.announced, QStringList{"Bom"}) << "a loading that stopped announces nothing";
}

// The receiver names the last-frame line's colours by their turn; the screen gives them the
// house colours.
TEST(PanelScreenColours, TheLastFrameLineTakesSteelBlueThenGreen) {
    SiteStore closed;
    Screen s(closed);
    for (const auto& [turn, colour] :
         {std::pair{FrameColour::First, kOn}, {FrameColour::Second, QRgb(0xFF008000)}}) {
        s.screen.setEditRetornoColour(turn);
        EXPECT_EQ(s.EditRetorno.palette().color(QPalette::Text).rgba(), colour);
    }
}

// Files written before names had to be unique may hold two sites of one name: a click on each
// line loads that line's row, never the first row of the name, whose device is another one.
TEST(SelecionaLocalScreen, EachOfTwoEqualNamesLoadsItsOwnRow) {
    DialogsRecorder dialogs;
    SiteFixture db;
    db.add("PORTARIA", "KOR:00001", "47191");
    db.add("PORTARIA", "KOR:00002", "47192");
    Screen s(db.store);
    s.ListBox1.setSortingEnabled(true);  // as the main window's list
    site_list::fill(s.ListBox1, db.store.siteEntries());
    ASSERT_EQ(s.ListBox1.count(), 2);
    // The older site is the upper line.
    const std::pair<int, QString> expected[] = {{47191, "00001"}, {47192, "00002"}};
    for (int line : {1, 0, 1}) {
        ASSERT_TRUE(s.selectLine(line));
        const SiteFields& loaded = s.screen.loadedSite();
        EXPECT_EQ(loaded.portNumber, expected[line].first);
        EXPECT_EQ(s.site.NumeroSerie, expected[line].second);
        EXPECT_EQ(db.store.site(loaded.rowId).integer("Porta"), loaded.portNumber);
    }
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST(WidthRule, ResizesTheWindowAroundThePanel) {
    QWidget window;
    auto* panel = new IoPanel(&window);
    QLabel labelIp;
    QListWidget siteList;
    QLineEdit editRetorno;
    ToneRecorder tone;
    SiteStore closed;
    const PanelScreen screen(*panel, labelIp, siteList, editRetorno, tone, closed);
    window.resize(865, 720);
    // Offscreen there is no frame: the drawn widths are the client widths.
    for (const auto& [posicao, width] : {std::pair{0, 416}, {2, 816}, {1, 616}}) {
        EXPECT_EQ(screen.applyWidthRule(window, posicao), width);
        EXPECT_EQ(window.width(), width);
    }
}
