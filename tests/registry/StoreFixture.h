#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "registry/Database.h"
#include "registry/SiteStore.h"
#include "tests/support/TempDataRoot.h"

// A fresh database (settings row with prefix "KOR") in a temporary data root, with its store.
class StoreFixture : public ::testing::Test {
  protected:
    TempDataRoot root;
    Database::Opened opened = Database::open(root.file("Bd"));
    SiteStore store{*opened.db};

    void addSite(const QString& name, const QString& serial = QStringLiteral("00001")) {
        store.appendSite({name, QStringLiteral("127.0.0.1"), QStringLiteral("5000"),
                          QStringLiteral("KOR:") + serial});
    }
    void addSites(const QStringList& names) {
        for (const QString& name : names)
            addSite(name);
    }
    // Runs SQL of the test's own on the file, for states the store cannot produce.
    void exec(const char* sql) { opened.db->exec(sql); }
};
