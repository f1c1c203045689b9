#pragma once

#include <SQLiteCpp/Statement.h>

#include <QString>
#include <QVariant>

#include "registry/Database.h"
#include "registry/SiteStore.h"
#include "tests/support/SiteRows.h"
#include "tests/support/TempDataRoot.h"

// A fresh database with sites appended through the store, as GRAVAR NOVO writes them.
struct SiteFixture {
    TempDataRoot root;
    Database::Opened opened = Database::open(root.file("Bd"));
    SiteStore store{*opened.db};

    void add(const QString& local, const QString& identificador, const QString& porta = "5001",
             const QString& ip = "127.0.0.1") {
        store.appendSite({local, ip, porta, identificador});
    }
    // Channel `position` (1..16 inputs, 17..32 outputs) of site `local`.
    void channel(const QString& local, int position, const QString& name, bool flag,
                 const QVariant& last) {
        store.updateChannel(siteRowId(store, local), position, name, flag, last);
    }
    // Writes one raw value, for rows other programs may have left behind.
    void raw(const QString& local, const QString& column, const QVariant& value) {
        SQLite::Statement update(*opened.db, "UPDATE Bd_Valores SET " + Database::quoted(column) +
                                                 " = ? WHERE Local = ?");
        if (value.isNull())
            update.bind(1);
        else
            update.bind(1, value.toString().toStdString());
        update.bind(2, local.toStdString());
        update.exec();
    }
};
