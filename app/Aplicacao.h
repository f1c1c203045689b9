#pragma once

#include <SQLiteCpp/Database.h>

#include <memory>

#include "journal/JournalModel.h"
#include "link/LinkTimings.h"
#include "registry/PanelSettings.h"
#include "registry/SiteStore.h"

class TDigitarSenha;
class TFechando;
class TForm_Registros;
class TForm_Senha_Apaga;
class TKOR_Mobile;
class TReadThread;

// What lives as long as the program: the journal, the settings values read at start, the site
// store, both database connections and the journal writer, and the five windows, each created
// once. The prompts and the event-log window come first, so that the main window gets every
// window it works with when it is made; closing the main window ends the program.
class Aplicacao {
  public:
    // `startsWriter` false leaves the journal writer created but not running (tests drive it);
    // tests also stretch the device link's timings.
    explicit Aplicacao(bool startsWriter = true, const LinkTimings& linkTimings = {});
    ~Aplicacao();

    Aplicacao(const Aplicacao&) = delete;
    Aplicacao& operator=(const Aplicacao&) = delete;

    JournalModel& journal() { return journal_; }
    const LinkTimings& linkTimings() const { return linkTimings_; }
    PanelSettings& settings() { return settings_; }
    // The site table; its operations raise until openDatabase() has opened the file.
    SiteStore& sites() { return FDTableTask; }
    // Null until createWriter(), and when the journal could not be restored.
    TReadThread* writer() { return ReadThread.get(); }

    TKOR_Mobile& mainWindow() { return *KOR_Mobile; }
    TForm_Registros& registros() { return *Form_Registros; }
    TDigitarSenha& digitarSenha() { return *DigitarSenha; }
    TForm_Senha_Apaga& senhaApaga() { return *Form_Senha_Apaga; }
    TFechando& fechando() { return *Fechando; }

    // Opens the site table's connection and the journal writer's connection to the database
    // file. Throws Database::Error.
    void openDatabase();
    // Reads the settings row into Senha, Local and the journal's next slot, and the reconnection
    // option, and returns the row. An Ultimo_evento that is not a whole number (or is missing)
    // continues the journal after its newest stored row, and the operator is told so. Throws
    // Database::Error.
    SiteRow readSettings();
    // Restores the journal from its table. When it cannot be loaded the operator is told once
    // that this run's events will not be stored, and false is returned: the journal writer is
    // then never created, so the stored journal is not overwritten by this run's.
    bool restoreJournal();
    // Creates the journal writer on its own connection and, unless the tests drive it, starts it.
    // Null when the journal could not be restored.
    TReadThread* createWriter();

  private:
    JournalModel journal_;
    PanelSettings settings_;
    std::unique_ptr<SQLite::Database> FireTaskList;
    SiteStore FDTableTask;
    std::unique_ptr<SQLite::Database> journalConnection_;
    std::unique_ptr<TReadThread> ReadThread;
    bool startsWriter_;
    LinkTimings linkTimings_;

    std::unique_ptr<TDigitarSenha> DigitarSenha;
    std::unique_ptr<TForm_Senha_Apaga> Form_Senha_Apaga;
    std::unique_ptr<TForm_Registros> Form_Registros;
    std::unique_ptr<TFechando> Fechando;
    std::unique_ptr<TKOR_Mobile> KOR_Mobile;
};
