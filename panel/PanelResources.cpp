/*
 * Runs Q_INIT_RESOURCE once, because the static's initialiser runs only on the first call.
 */
#include "panel/PanelResources.h"

#include <QtGlobal>

void initPanelResources() {
    static const bool done = [] {
        Q_INIT_RESOURCE(panel);
        return true;
    }();
    (void)done;
}
