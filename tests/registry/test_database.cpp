#include <gtest/gtest.h>

#include "Database.h"
#include "SiteStore.h"
#include "TempDataRoot.h"

TEST(Database, CreatesBothTablesAndTheSettingsRowOnAnEmptyRoot) {
    TempDataRoot root;
    auto opened = Database::open(root.file("Bd"));
    EXPECT_TRUE(opened.createdSiteTable);
    SiteStore store(*opened.db);
    EXPECT_EQ(store.countRows(), 1);
    const SiteRow settings = store.readSettings();
    EXPECT_EQ(settings.text("Local"), "KOR");
    EXPECT_EQ(settings.integer("Ultimo_evento"), 1);
    EXPECT_EQ(settings.text("BT4n"), "0");
}
