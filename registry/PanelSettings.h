#pragma once

#include <QString>

// The settings row's values the panel keeps while it runs: read once at start, and the width
// of the monitoring view as the window last had it.
struct PanelSettings {
    QString Senha;           // access password
    QString Local;           // prefix of the Identificador of new sites
    int Largura_form = 0;    // window width of the monitoring view, frame included
    bool reconnect = false;  // a link that ends by itself is tried again (PanelOptions)
};
