#include "panel/OutputCommands.h"

#include <exception>

#include "journal/JournalModel.h"
#include "link/ConnectionManager.h"
#include "link/CurrentSite.h"
#include "link/DeviceClient.h"
#include "link/Frames.h"
#include "link/LinkTexts.h"
#include "link/LinkView.h"
#include "registry/Database.h"
#include "registry/SiteStore.h"
#include "ui/Dialogs.h"

const QString OutputCommands::kDisconnectedText = QStringLiteral("O módulo está desconectado!");
const QString OutputCommands::kInputNoCommandText =
    QStringLiteral("Este ícone sinaliza o status de uma entrada, não aceita comando");

namespace {

QString stateTextOf(const QString& funcao) {
    if (funcao == kFunctionOn)
        return QStringLiteral("Ligada");
    if (funcao == kFunctionOff)
        return QStringLiteral("Desligada");
    return QStringLiteral("Pulsada");
}

}  // namespace

OutputCommands::OutputCommands(DeviceClient& client, ConnectionManager& manager, CurrentSite& site,
                               PendingCommand& pending, JournalModel& journal, LinkView& view,
                               std::function<SiteStore*()> store)
    : client_(client),
      manager_(manager),
      site_(site),
      pending_(pending),
      journal_(journal),
      view_(view),
      store_(std::move(store)) {}

void OutputCommands::SaidaClick(int saida) {
    pending_.Saida = quint8(saida);
    Monta_Comando();
}

void OutputCommands::EntradaClick(int entrada) {
    if (!site_.Esom[entrada])
        ShowMsg(kInputNoCommandText);
    site_.Esom[entrada] = false;
}

void OutputCommands::Monta_Comando() {
    if (!client_.isConnected()) {
        ShowMsg(kDisconnectedText);
        return;
    }
    const int saida = pending_.Saida;
    view_.setEditRetornoText(QString());
    try {
        // Every command lights the item, an off command too; the next output status frame shows
        // what the device reports.
        view_.showOutput(saida, true);
    } catch (const std::exception& e) {
        // A lit LED that cannot be shown stops the command before anything is sent or changed.
        dialogs::reportError(e);
        return;
    }

    if (site_.Bp[saida]) {
        pending_.Funcao = kFunctionPulse.toString();
    } else {
        site_.Rele[saida] = !site_.Rele[saida];
        pending_.Funcao = (site_.Rele[saida] ? kFunctionOn : kFunctionOff).toString();
        // A status frame already taken in describes the relays before this switch: forget it.
        client_.discardInput();
    }

    const RequestFrame quadro =
        buildCommandFrame(pending_.Funcao, saida, site_.Bp_tmp[saida], site_.NumeroSerie);
    if (!client_.write(quadro.bytes())) {
        // The link is dropped first, so its "Desconectado" row comes before this command's row;
        // the command is still counted and journalled below.
        manager_.linkLost(link_texts::disconnected());
    }

    const QString countFailure = countCommand();
    journal_.RegistraEvento(QStringLiteral("Saída S") + QString::number(saida),
                            stateTextOf(pending_.Funcao), site_.NumeroSerie);
    // At most one command in flight: the next status frame, the watchdog or the end of the link
    // unlocks the panel. A link already gone has unlocked it and will send no frame.
    if (client_.isConnected())
        view_.setPanelEnabled(false);
    if (!countFailure.isEmpty()) {
        ShowMsg(QStringLiteral("O comando da Saída S%1 foi registrado no registro de eventos, mas "
                               "não pôde ser contado no banco de dados: %2")
                    .arg(saida)
                    .arg(countFailure));
    }
}

QString OutputCommands::countCommand() {
    try {
        SiteStore* store = store_ ? store_() : nullptr;
        if (!store)
            throw Database::Error(QStringLiteral("o banco de dados não está aberto."));
        store->countOutputCommand();
        return {};
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}
