#pragma once

#include <QString>
#include <QtGlobal>

#include "registry/SiteFields.h"

class SiteRow;
class SiteStore;

// The screen side of a loading: the widgets a loading writes, called in the loading's order so
// that a loading that stops at a bad column leaves the screen exactly as far as it got.
class SiteLoadView {
  public:
    virtual ~SiteLoadView() = default;
    virtual void showSiteName(const QString& local) = 0;  // the site list's header line
    virtual void setInputName(int channel, const QString& name) = 0;
    virtual void setOutputName(int channel, const QString& name) = 0;
    virtual void setPulseMark(int channel, bool pulse) = 0;
    // Item EntradaNN / SaidaNN in the "on" or "off" look.
    virtual void showInput(int channel, bool on) = 0;
    virtual void showOutput(int channel, bool on) = 0;
};

// Loads the site in row `rowId`, the row a line of the site list stands for, into `site` and
// `view`, column by column. A value that does not convert, or that the link could only send to
// another device or none (an IPv6 IP, a Porta outside 1..65535, a serial longer than five
// characters), raises OperatorError naming the column: what came before is loaded, the rest
// keeps its previous value. Before anything else every item is shown off: the previous site's
// states never stand under the new site's names, and the new device's first output frame brings
// the true ones. A row that is gone, or is the settings row, raises before anything is shown.
void loadSite(SiteStore& store, qint64 rowId, SiteFields& site, SiteLoadView& view);

// The same for a row already read.
void loadSiteRow(const SiteRow& row, SiteFields& site, SiteLoadView& view);
