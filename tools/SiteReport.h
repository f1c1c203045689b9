#pragma once

#include <QList>
#include <QString>

#include "registry/SiteStore.h"

// What quiv16e-db prints of sites: as text for a person, as JSON for a script. Positions are
// those of `list`, from 1. A port that does not read as a number appears as the text stored.
namespace site_report {

// [{"position", "name", "host", "port", "serial"}, ...] in table order, one line per site.
QString listJson(const QList<SiteRow>& sites);

// A site with its 16 inputs and 16 outputs in the keys of registry/SiteJson.h; channel names
// blank in the file come out empty.
QString siteJson(const SiteRow& site, int position);
QString siteText(const SiteRow& site, int position);

}  // namespace site_report
