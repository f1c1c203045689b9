#include "panel/OutputCommands.h"

#include <exception>

#include "journal/JournalModel.h"
#include "link/DeviceLink.h"
#include "link/Frames.h"
#include "link/LinkTexts.h"
#include "link/LinkView.h"
#include "registry/SiteStore.h"
#include "ui/Dialogs.h"
#include "ui/ReadOnly.h"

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

OutputCommands::OutputCommands(DeviceLink& link, JournalModel& journal, LinkView& view,
                               SiteStore& store)
    : link_(link), journal_(journal), view_(view), store_(store) {}

void OutputCommands::SaidaClick(int saida) {
    if (readOnly_) {
        ShowMsg(read_only::outputRefused());
        return;
    }
    link_.pending.Saida = quint8(saida);
    Monta_Comando();
}

void OutputCommands::EntradaClick(int input) {
    if (!link_.site.Esom[input])
        ShowMsg(kInputNoCommandText);
    link_.site.Esom[input] = false;
}

void OutputCommands::Monta_Comando() {
    if (!link_.client.isConnected()) {
        ShowMsg(kDisconnectedText);
        return;
    }
    const int saida = link_.pending.Saida;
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

    if (link_.site.Bp[saida]) {
        link_.pending.Funcao = kFunctionPulse.toString();
    } else {
        link_.site.Rele[saida] = !link_.site.Rele[saida];
        link_.pending.Funcao = (link_.site.Rele[saida] ? kFunctionOn : kFunctionOff).toString();
        // A status frame already taken in describes the relays before this switch: forget it.
        link_.client.discardInput();
    }

    const RequestFrame frame = buildCommandFrame(link_.pending.Funcao, saida,
                                                 link_.site.Bp_tmp[saida], link_.site.NumeroSerie);
    if (!link_.client.write(frame.bytes())) {
        // The link is dropped first, so its "Desconectado" row comes before this command's row;
        // the command is still counted and journalled below.
        link_.manager.linkLost(link_texts::disconnected());
    }

    const QString countFailure = countCommand();
    journal_.RegistraEvento(QStringLiteral("Saída S") + QString::number(saida),
                            stateTextOf(link_.pending.Funcao), link_.site.NumeroSerie);
    // At most one command in flight: the next status frame, the watchdog or the end of the link
    // unlocks the panel. A link already gone has unlocked it and will send no frame.
    if (link_.client.isConnected())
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
        store_.countOutputCommand();
        return {};
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}
