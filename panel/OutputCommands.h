#pragma once

#include <QString>
#include <functional>

class ConnectionManager;
struct CurrentSite;
class DeviceClient;
class JournalModel;
class LinkView;
struct PendingCommand;
class SiteStore;

// Clicks on the I/O panel's items. A click on an output sends one command frame (switch on,
// switch off, or a pulse for a pulse output), counts it in the settings row's BT2t, journals
// it and locks the panel until the device's next status frame (or the watchdog). A click on an
// input only acknowledges its alert or explains that inputs take no command. The refusals and a
// command that could not be counted are told in the information box with OK (ShowMsg).
class OutputCommands {
  public:
    // `store` gives the site table's store at the time of the command; null when the database
    // is not open (the command is then sent and journalled, and the operator told it was not
    // counted).
    OutputCommands(DeviceClient& client, ConnectionManager& manager, CurrentSite& site,
                   PendingCommand& pending, JournalModel& journal, LinkView& view,
                   std::function<SiteStore*()> store);

    // Output item n: Saida := n, then Monta_Comando.
    void SaidaClick(int saida);
    // Input item n: the notice unless its alert is on; its alert is silenced in every case.
    void EntradaClick(int entrada);

    // Builds and sends the command for output Saida of the pending command.
    void Monta_Comando();

    static const QString kDisconnectedText;
    static const QString kInputNoCommandText;

  private:
    // BT2t re-read from the file and stored plus one. Empty when counted, else what went wrong.
    QString countCommand();

    DeviceClient& client_;
    ConnectionManager& manager_;
    CurrentSite& site_;
    PendingCommand& pending_;
    JournalModel& journal_;
    LinkView& view_;
    std::function<SiteStore*()> store_;
};
