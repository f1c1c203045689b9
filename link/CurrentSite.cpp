/*
 * Fills the current-site state from a site's stored fields and builds the "E<n>-ON"/"E<n>-OFF"
 * input texts that state holds.
 */
#include "link/CurrentSite.h"

void takeSite(CurrentSite& current, const SiteFields& site) {
    current.NumeroSerie = site.serial;
    current.Local_Selecionado = site.name;
    // Channels are numbered from 1 through kChannels inclusive.
    for (int n = 1; n <= kChannels; ++n) {
        current.Rele[n] = false;
        current.Entrada[n] = inputStateText(n, false);
        // Both texts start equal, channel 3 giving "E3-OFF", so a new site begins with no
        // difference between the input state and the state last journalled.
        current.Entrada_anterior[n] = current.Entrada[n];
        current.Enf[n] = site.normallyClosed[n];
        current.Esom[n] = site.sound[n];
        current.Bp[n] = site.pulse[n];
        current.Bp_tmp[n] = site.pulseMs[n];
    }
}

QString inputStateText(int channel, bool on) {
    return QStringLiteral("E%1-%2").arg(channel).arg(on ? QStringLiteral("ON")
                                                        : QStringLiteral("OFF"));
}
