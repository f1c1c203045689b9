#pragma once

#include <SQLiteCpp/Database.h>

#include <QString>
#include <memory>

#include "app/Form_Fechando.h"
#include "app/uMain.h"
#include "journal/JournalModel.h"
#include "journal/ReadThread.h"
#include "journal/ui/Form_senha_apagar.h"
#include "journal/ui/Registros.h"
#include "registry/SiteStore.h"
#include "registry/ui/DigitarSenha.h"

// What lives as long as the program: the journal, the settings values read at start, both
// database connections and the journal writer, and the five windows, created once in their
// fixed order (the main window first: closing it ends the program).
class Aplicacao {
  public:
    // `startsWriter` false leaves the journal writer created but not running (tests drive it).
    explicit Aplicacao(bool startsWriter = true);
    ~Aplicacao();

    JournalModel journal;

    // The settings row's values.
    QString Senha;
    QString Local;  // prefix of the Identificador of new sites
    int Largura_form = 0;

    std::unique_ptr<SQLite::Database> FireTaskList;
    std::unique_ptr<SiteStore> FDTableTask;
    std::unique_ptr<TReadThread> ReadThread;

    std::unique_ptr<TKOR_Mobile> KOR_Mobile;
    std::unique_ptr<TForm_Registros> Form_Registros;
    std::unique_ptr<TDigitarSenha> DigitarSenha;
    std::unique_ptr<TForm_Senha_Apaga> Form_Senha_Apaga;
    std::unique_ptr<TFechando> Fechando;

    // Opens the site table's connection and the journal writer's connection to the database
    // file. Throws Database::Error.
    void openDatabase();
    // Reads the settings row into Senha, Local and the journal's next slot, and returns it. An
    // Ultimo_evento that is not a whole number starts the journal at slot 1, and the operator
    // is told so. Throws Database::Error.
    SiteRow readSettings();
    // Restores the journal from its table. When it cannot be loaded the operator is told once
    // that this run's events will not be stored, and false is returned: the journal writer is
    // then never created, so the stored journal is not overwritten by this run's.
    bool restoreJournal();
    // Creates the journal writer on its own connection and, unless the tests drive it, starts it.
    // Null when the journal could not be restored.
    TReadThread* createWriter();

  private:
    std::unique_ptr<SQLite::Database> journalConnection_;
    bool startsWriter_;
};
