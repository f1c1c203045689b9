#pragma once

#include <SQLiteCpp/Statement.h>

#include <QStringList>
#include <vector>

#include "journal/JournalModel.h"
#include "registry/Database.h"
#include "tests/support/TempDataRoot.h"

// A fresh data root with its database, the journal and a row maker with fixed texts.
struct JournalFixture {
    TempDataRoot root;
    Database::Opened opened = Database::open(root.file("Bd"));
    JournalModel journal;

    SQLite::Database& db() { return *opened.db; }

    // The stored journal, one "Indice|Evento|...|Obs" text per record, in table order.
    QStringList stored() {
        QStringList records;
        SQLite::Statement query(db(), "SELECT * FROM BD_Eventos ORDER BY rowid");
        while (query.executeStep()) {
            QStringList cells;
            for (int c = 0; c < query.getColumnCount(); ++c)
                cells << QString::fromUtf8(query.getColumn(c).getText());
            records << cells.join('|');
        }
        return records;
    }

    // The settings row's journal counter.
    int storedCounter() {
        return db().execAndGet("SELECT Ultimo_evento FROM Bd_Valores ORDER BY rowid").getInt();
    }
};

inline JournalRow fixedRow(int indice, const QString& evento, const QString& obs = {}) {
    return {QString::number(indice),     evento,
            QStringLiteral("Conectado"), QStringLiteral("07/11/2018"),
            QStringLiteral("14:05:33"),  QStringLiteral("127.0.0.5"),
            QStringLiteral("- - - - -"), obs};
}

inline std::vector<JournalRow> fixedRows(int count) {
    std::vector<JournalRow> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back(fixedRow(i, QStringLiteral("Ev%1").arg(i)));
    return rows;
}
