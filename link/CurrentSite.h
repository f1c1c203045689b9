#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <stdexcept>

#include "registry/Channels.h"

// Sixteen values indexed by channel number 1..16, as the device and the site table count them.
// A channel outside 1..16 is a programming error and raises std::out_of_range rather than
// touching a neighbour.
template <class T>
class ChannelArray {
  public:
    static constexpr int kChannels = ::kChannels;

    T& operator[](int canal) { return values_.at(index(canal)); }
    const T& operator[](int canal) const { return values_.at(index(canal)); }
    bool operator==(const ChannelArray&) const = default;

  private:
    static std::size_t index(int canal) { return channelIndex(canal); }
    std::array<T, kChannels> values_{};
};

// The loaded site as everything that talks to the device sees it. One instance, owned by the
// main window, used on the user-interface thread only. Starts all false, 0 and empty.
struct CurrentSite {
    QString Local_Selecionado;
    QString NumeroSerie;
    ChannelArray<bool> Enf;                  // input is normally closed: its reading is inverted
    ChannelArray<bool> Esom;                 // input sounds the alert while active
    ChannelArray<bool> Bp;                   // output is a pulse output
    ChannelArray<int> Bp_tmp;                // pulse time of the output, ms
    ChannelArray<bool> Rele;                 // last known relay state; never touched by a loading
    ChannelArray<QString> Entrada;           // "E5-ON" / "E5-OFF"
    ChannelArray<QString> Entrada_anterior;  // state last written to the journal
};

// The output command being sent, or the last one sent: kept from one command to the next, beside
// the current-site state and like it used on the user-interface thread only.
struct PendingCommand {
    quint8 Saida = 0;  // output 1..16
    QString Funcao;    // "12" on, "13" off, "14" pulse
};

// "E5-ON" / "E5-OFF": the state text of an input, channel without leading zero.
QString inputStateText(int canal, bool ligada);
