#pragma once

#include <gtest/gtest.h>

#include <QString>

#include "registry/SiteStore.h"

// The row of the first site named exactly `name`, as the site list's line for it holds it; a
// failure of the test, and row 0, which no site has, when there is none.
inline qint64 siteRowId(SiteStore& store, const QString& name) {
    for (const SiteEntry& entry : store.siteEntries()) {
        if (entry.local == name)
            return entry.rowId;
    }
    ADD_FAILURE() << "no site named " << name.toStdString();
    return 0;
}

// That site's row as it is now in the file.
inline SiteRow siteNamed(SiteStore& store, const QString& name) {
    return store.site(siteRowId(store, name));
}
inline SiteRow siteNamed(SQLite::Database& db, const QString& name) {
    SiteStore store(db);
    return siteNamed(store, name);
}
