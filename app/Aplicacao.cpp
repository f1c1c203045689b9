#include "app/Aplicacao.h"

#include <QDir>

#include "app/Form_Fechando.h"
#include "app/uMain.h"
#include "journal/JournalStore.h"
#include "journal/ReadThread.h"
#include "journal/ui/Form_senha_apagar.h"
#include "journal/ui/Registros.h"
#include "registry/DataRoot.h"
#include "registry/Database.h"
#include "registry/Failures.h"
#include "registry/PanelOptions.h"
#include "registry/ui/DigitarSenha.h"
#include "ui/Dialogs.h"

Aplicacao::Aplicacao(bool startsWriter, const LinkTimings& linkTimings)
    : startsWriter_(startsWriter),
      linkTimings_(linkTimings),
      DigitarSenha(std::make_unique<TDigitarSenha>()),
      Form_Senha_Apaga(std::make_unique<TForm_Senha_Apaga>()),
      Form_Registros(
          std::make_unique<TForm_Registros>(journal_, settings_.Senha, *Form_Senha_Apaga)),
      Fechando(std::make_unique<TFechando>()),
      KOR_Mobile(std::make_unique<TKOR_Mobile>(*this)) {}

// The journal writer goes first: it reads the journal and uses a connection owned here. The
// windows follow in the reverse of their making, the main window before those it works with.
Aplicacao::~Aplicacao() {
    ReadThread.reset();
}

void Aplicacao::openDatabase() {
    const QString file = DataRoot::databaseFile();
    auto opened = Database::open(file);
    FireTaskList = std::move(opened.db);
    FDTableTask.open(*FireTaskList);
    journalConnection_ = Database::connect(file);
    if (!opened.notice.isEmpty())
        ShowMsg(opened.notice);
}

SiteRow Aplicacao::readSettings() {
    SiteRow settings = FDTableTask.readSettings();
    settings_.Senha = settings.text(QStringLiteral("Senha"));
    settings_.Local = settings.text(QStringLiteral("Local"));
    // An option that cannot be read leaves the panel as it always was: no reconnection.
    try {
        settings_.reconnect = panel_options::reconnect(*FireTaskList);
    } catch (const std::exception&) {
        settings_.reconnect = false;
    }
    const QString stored = settings.text(QStringLiteral("Ultimo_evento"));
    bool numeric = false;
    const int lastEvent = stored.trimmed().toInt(&numeric);
    // An unreadable counter is given as 0: the journal continues after its newest stored row.
    journal_.setNum_evento(numeric ? lastEvent : 0);
    if (!numeric) {
        const QString problem =
            stored.isEmpty() ? QStringLiteral(
                                   "A coluna Ultimo_evento da linha de configurações está vazia ou "
                                   "não existe.")
                             : QStringLiteral(
                                   "O valor \"%1\" da coluna Ultimo_evento não é um número "
                                   "inteiro.")
                                   .arg(stored);
        ShowMsg(problem +
                QStringLiteral(" O registro de eventos continua depois do evento mais recente "
                               "gravado."));
    }
    return settings;
}

bool Aplicacao::restoreJournal() {
    // A root that takes no files (read-only, full, Registros missing or a file) is told now, not
    // at the close, when the export would fail.
    const QString exportProblem = failures::folderProblem(DataRoot::exportFolder());
    const QString notStored =
        exportProblem.isEmpty()
            ? QStringLiteral(
                  "Os eventos desta execução não serão gravados no banco de dados; "
                  "eles serão exportados ao fechar o programa.")
            : QStringLiteral(
                  "Os eventos desta execução não serão gravados no banco de dados nem "
                  "exportados ao fechar o programa: %1.")
                  .arg(exportProblem);
    const bool restored = dialogs::guarded(
        [this] {
            if (!journalConnection_) {
                throw OperatorError(
                    QStringLiteral("O registro de eventos não pôde ser aberto no banco de dados "
                                   "%1.")
                        .arg(QDir::toNativeSeparators(DataRoot::databaseFile())));
            }
            CarregaRegistros(*journalConnection_, journal_);
        },
        QStringLiteral("%1\n\n") + notStored);
    // A journal that could not be restored is never written back: no connection, no writer.
    if (!restored) {
        journalConnection_.reset();
    } else if (!exportProblem.isEmpty()) {
        ShowMsg(QStringLiteral("O registro de eventos não poderá ser exportado: %1. Os eventos "
                               "continuam sendo gravados no banco de dados.")
                    .arg(exportProblem));
    }
    return restored;
}

TReadThread* Aplicacao::createWriter() {
    if (!journalConnection_)
        return nullptr;
    ReadThread = std::make_unique<TReadThread>(std::move(journalConnection_), journal_);
    if (startsWriter_)
        ReadThread->startLoop();
    return ReadThread.get();
}
