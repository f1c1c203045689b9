#pragma once

#include <QString>

#include "link/CurrentSite.h"
#include "link/DeviceClient.h"
#include "registry/SiteFields.h"

class SiteRow;
class SiteStore;

// The screen side of a loading: the widgets a loading writes, called in the loading's order so
// that a loading that stops at a bad column leaves the screen exactly as far as it got.
class SiteLoadView {
  public:
    virtual ~SiteLoadView() = default;
    virtual void showSiteName(const QString& local) = 0;  // the site list's header line
    virtual void setInputName(int canal, const QString& name) = 0;
    virtual void setOutputName(int canal, const QString& name) = 0;
    virtual void setPulseMark(int canal, bool pulse) = 0;
    // Item EntradaNN / SaidaNN in the "on" or "off" look.
    virtual void showInput(int canal, bool on) = 0;
    virtual void showOutput(int canal, bool on) = 0;
};

// Finds the site named `name` (the first row after the settings row with that exact Local, or
// the last row when none matches), makes it the store's selected row and loads it into `site`,
// `client` and `view`, column by column, and returns its fields as the configuration editor
// shows them. A value that does not convert, or that the link could
// only send to another device or none (an IPv6 IP, a Porta outside 1..65535, a serial longer
// than five characters), raises OperatorError naming the column: what came before is loaded,
// the rest keeps its previous value. Before anything else every item is shown off and Rele
// cleared: the previous site's states never stand under the new site's names, and the new
// device's first output frame brings the true ones.
SiteFields loadSite(SiteStore& store, const QString& name, CurrentSite& site, DeviceClient& client,
                    SiteLoadView& view);

// The same for the site in row `rowId`, the row a line of the site list stands for.
SiteFields loadSite(SiteStore& store, qint64 rowId, CurrentSite& site, DeviceClient& client,
                    SiteLoadView& view);

// The same for a row already read.
SiteFields loadSiteRow(const SiteRow& row, CurrentSite& site, DeviceClient& client,
                       SiteLoadView& view);
