#pragma once

#include <QString>
#include <QtGlobal>

#include "registry/Channels.h"
#include "registry/SiteFields.h"

// The loaded site as everything that talks to the device sees it. One instance, owned by the
// main window, used on the user-interface thread only. Starts all false, 0 and empty.
struct CurrentSite {
    QString Local_Selecionado;
    QString NumeroSerie;
    ChannelArray<bool> Enf;                  // input is normally closed: its reading is inverted
    ChannelArray<bool> Esom;                 // input sounds the alert while active
    ChannelArray<bool> Bp;                   // output is a pulse output
    ChannelArray<int> Bp_tmp;                // pulse time of the output, ms
    ChannelArray<bool> Rele;                 // last known relay state; a new site starts all off
    ChannelArray<QString> Entrada;           // "E5-ON" / "E5-OFF"
    ChannelArray<QString> Entrada_anterior;  // state last written to the journal
};

// `site` becomes the loaded site: its name, serial and channel settings, every input off and
// every relay forgotten, so no state of the previous site stands under the new site's names.
void takeSite(CurrentSite& current, const SiteFields& site);

// The output command being sent, or the last one sent: kept from one command to the next, beside
// the current-site state and like it used on the user-interface thread only.
struct PendingCommand {
    quint8 Saida = 0;  // output 1..16
    QString Funcao;    // "12" on, "13" off, "14" pulse
};

// "E5-ON" / "E5-OFF": the state text of an input, channel without leading zero.
QString inputStateText(int channel, bool on);
