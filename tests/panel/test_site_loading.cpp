#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include "link/CurrentSite.h"
#include "panel/SiteLoading.h"
#include "registry/Channels.h"
#include "registry/Database.h"
#include "tests/panel/SiteFixture.h"
#include "tests/support/SiteRows.h"

namespace {

// Keeps what a loading puts on screen, in order.
struct RecordingView : SiteLoadView {
    QStringList calls;
    QString header;
    QString inputs[17];
    QString outputs[17];
    bool marks[17] = {};
    bool inputsOn[17] = {};
    bool outputsOn[17] = {};

    void showSiteName(const QString& local) override {
        calls << "name";
        header = local;
    }
    void setInputName(int n, const QString& name) override {
        calls << QString("in%1").arg(n);
        inputs[n] = name;
    }
    void setOutputName(int n, const QString& name) override {
        calls << QString("out%1").arg(n);
        outputs[n] = name;
    }
    void setPulseMark(int n, bool pulse) override {
        calls << QString("mark%1").arg(n);
        marks[n] = pulse;
    }
    void showInput(int n, bool on) override {
        calls << QString("E%1:%2").arg(n).arg(on ? "on" : "off");
        inputsOn[n] = on;
    }
    void showOutput(int n, bool on) override {
        calls << QString("S%1:%2").arg(n).arg(on ? "on" : "off");
        outputsOn[n] = on;
    }
};

// A loading as the window runs it: the site read into `fields` and the screen, then, when it
// loaded, handed to the link's current-site state.
struct Loading {
    SiteFields fields;
    CurrentSite site;
    RecordingView view;
    SiteFields load(SiteStore& store, const QString& name) {
        loadSite(store, siteRowId(store, name), fields, view);
        takeSite(site, fields);
        return fields;
    }
    // Loads `name` expecting it to stop with an error naming `column`.
    void loadStoppingAt(SiteStore& store, const QString& name, const QString& column) {
        try {
            load(store, name);
            ADD_FAILURE() << name.toStdString() << " loaded despite a bad " << column.toStdString();
        } catch (const OperatorError& error) {
            EXPECT_TRUE(error.message().contains(column)) << error.message().toStdString();
        }
    }
};

}  // namespace

TEST(SiteLoading, LoadsStateHostNamesAndMarksInOrder) {
    SiteFixture db;
    db.add("Portaria", "KOR:00123", "5002", "127.0.0.7");
    db.channel("Portaria", 1, "PORTÃO", true, true);    // NF, sounds
    db.channel("Portaria", 16, "SIRENE", false, true);  // sounds only
    db.channel("Portaria", 17, "TRAVA", true, 250);     // pulse output 1
    db.channel("Portaria", 32, "LUZ", false, 0);        // plain output 16

    Loading l;
    EXPECT_EQ(l.fields.portNumber, 0);
    l.site.Entrada[3] = "E3-ON";
    l.site.Entrada_anterior[3] = "E3-ON";
    l.load(db.store, "Portaria");

    EXPECT_EQ(l.site.Local_Selecionado, "Portaria");
    EXPECT_EQ(l.site.NumeroSerie, "00123");
    EXPECT_EQ(l.fields.ip, "127.0.0.7");
    EXPECT_EQ(l.fields.portNumber, 5002);
    EXPECT_TRUE(l.site.Enf[1]);
    EXPECT_FALSE(l.site.Enf[16]);
    EXPECT_TRUE(l.site.Esom[1]);
    EXPECT_TRUE(l.site.Esom[16]);
    EXPECT_FALSE(l.site.Esom[2]);
    EXPECT_TRUE(l.site.Bp[1]);
    EXPECT_EQ(l.site.Bp_tmp[1], 250);
    EXPECT_FALSE(l.site.Bp[16]);
    for (int n = 1; n <= kChannels; ++n) {
        EXPECT_EQ(l.site.Entrada[n], QString("E%1-OFF").arg(n));
        EXPECT_EQ(l.site.Entrada_anterior[n], QString("E%1-OFF").arg(n));
    }

    EXPECT_EQ(l.view.header, "Portaria");
    EXPECT_EQ(l.view.inputs[1], "PORTÃO");
    EXPECT_EQ(l.view.inputs[2], " ");
    EXPECT_EQ(l.view.outputs[1], "TRAVA");
    EXPECT_EQ(l.view.outputs[16], "LUZ");
    EXPECT_TRUE(l.view.marks[1]);
    EXPECT_FALSE(l.view.marks[16]);
    // Every item off, then header, input names, output names and marks: the screen follows the
    // columns.
    EXPECT_EQ(l.view.calls.indexOf("name"), 2 * kChannels);
    EXPECT_EQ(l.view.calls.indexOf("in16") + 1, l.view.calls.indexOf("out1"));
    EXPECT_EQ(l.view.calls.indexOf("out16") + 1, l.view.calls.indexOf("mark1"));
    EXPECT_EQ(l.view.calls.last(), "mark16");
}

TEST(SiteLoading, GivesTheFieldsTheEditorShows) {
    SiteFixture db;
    db.add("Galpao", "KOR:00123", "5003", "galpao.local");
    Loading l;
    const SiteFields editor = l.load(db.store, "Galpao");
    EXPECT_EQ(editor.name, "Galpao");
    EXPECT_EQ(editor.ip, "galpao.local");
    EXPECT_EQ(editor.port, "5003");
    EXPECT_EQ(editor.serial, "00123");
    EXPECT_EQ(editor.rowId, siteRowId(db.store, "Galpao"));
}

TEST(SiteLoading, ShowsEveryItemOffAndClearsTheRelays) {
    SiteFixture db;
    db.add("A", "KOR:00001");
    db.add("B", "KOR:00002");
    db.raw("B", "BT2p", QVariant());  // a loading that stops early still shows nothing lit
    for (const char* site : {"A", "B"}) {
        SCOPED_TRACE(site);
        Loading l;
        // What site A's frames left behind.
        for (int n = 1; n <= kChannels; ++n) {
            l.site.Rele[n] = true;
            l.view.inputsOn[n] = true;
            l.view.outputsOn[n] = true;
        }
        if (QString(site) == "A")
            l.load(db.store, site);
        else
            l.loadStoppingAt(db.store, site, "BT2p");
        for (int n = 1; n <= kChannels; ++n) {
            // A site that did not load never reaches the link, which keeps the site it had.
            if (QString(site) == "A") {
                EXPECT_FALSE(l.site.Rele[n]) << n;
            }
            EXPECT_FALSE(l.view.inputsOn[n]) << n;
            EXPECT_FALSE(l.view.outputsOn[n]) << n;
        }
        EXPECT_LT(l.view.calls.lastIndexOf(QRegularExpression("^[ES]\\d+:")),
                  l.view.calls.indexOf("name"))
            << "before anything of the new site is shown";
    }
}

// A value that does not convert stops the loading at its column: what came before is loaded,
// what comes after keeps the previous site's value.
TEST(SiteLoading, StopsAtTheFirstColumnThatDoesNotConvert) {
    SiteFixture db;
    db.add("Velho", "KOR:11111", "6000", "127.0.0.1");
    db.channel("Velho", 3, "A", true, true);
    db.channel("Velho", 20, "B", true, 900);
    db.add("PortaRuim", "KOR:22222", "abc", "127.0.0.2");
    db.add("SomNulo", "KOR:33333", "6002", "127.0.0.3");
    db.raw("SomNulo", "E3som", QVariant());

    {
        Loading l;
        l.load(db.store, "Velho");
        l.loadStoppingAt(db.store, "PortaRuim", "Porta");
        EXPECT_EQ(l.fields.serial, "22222");
        EXPECT_EQ(l.fields.name, "PortaRuim");
        EXPECT_EQ(l.view.header, "PortaRuim");
        EXPECT_EQ(l.fields.ip, "127.0.0.2");
        EXPECT_EQ(l.fields.portNumber, 6000);  // the previous site's port stays
        EXPECT_TRUE(l.fields.normallyClosed[3]);
        EXPECT_EQ(l.fields.pulseMs[4], 900);
    }
    {
        Loading l;
        l.load(db.store, "Velho");
        l.loadStoppingAt(db.store, "SomNulo", "E3som");
        EXPECT_EQ(l.fields.portNumber, 6002);
        EXPECT_FALSE(l.fields.normallyClosed[3]);  // loaded before the bad column
        EXPECT_FALSE(l.fields.sound[2]);           // likewise
        EXPECT_TRUE(l.fields.sound[3]);            // the bad column keeps the previous value
        EXPECT_EQ(l.fields.pulseMs[4], 900);
        EXPECT_EQ(l.view.outputs[4], "B");  // output names come after: not replaced
    }
}

TEST(SiteLoading, AnEmptyTableIsReportedNotLoaded) {
    SiteFixture db;
    db.add("Nada", "KOR:00001");
    const qint64 nada = siteRowId(db.store, "Nada");
    db.store.deleteAll();
    Loading l;
    EXPECT_THROW(loadSite(db.store, nada, l.fields, l.view), OperatorError);
    EXPECT_TRUE(l.view.calls.isEmpty());
}
