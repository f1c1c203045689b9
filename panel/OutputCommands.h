#pragma once

#include <QString>

class DeviceLink;
class JournalModel;
class LinkView;
class SiteStore;

// Clicks on the I/O panel's items. A click on an output sends one command frame (switch on,
// switch off, or a pulse for a pulse output), counts it in the settings row's BT2t, journals
// it and locks the panel until the device's next status frame (or the watchdog). A click on an
// input only acknowledges its alert or explains that inputs take no command. The refusals and a
// command that could not be counted are told in the information box with OK (ShowMsg).
class OutputCommands {
  public:
    // Commands go out on `link` and are counted in `store`; a store whose database is not open
    // counts nothing: the command is still sent and journalled, and the operator told it was not
    // counted.
    OutputCommands(DeviceLink& link, JournalModel& journal, LinkView& view, SiteStore& store);

    // Output item n: Saida := n, then Monta_Comando. A read-only panel only says it sends
    // nothing.
    void SaidaClick(int saida);
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    // Input item n: the notice unless its alert is on; its alert is silenced in every case.
    void EntradaClick(int input);

    // Builds and sends the command for output Saida of the pending command.
    void Monta_Comando();

    static const QString kDisconnectedText;
    static const QString kInputNoCommandText;

  private:
    // BT2t re-read from the file and stored plus one. Empty when counted, else what went wrong.
    QString countCommand();

    DeviceLink& link_;
    JournalModel& journal_;
    LinkView& view_;
    SiteStore& store_;
    bool readOnly_ = false;
};
