/*
 * Copies one site row into SiteFields and the view in a fixed column order. loadSite first fetches
 * the row by its id and refuses an empty one, and loadSiteRow does the copying. Because each
 * column is converted and shown in turn, a conversion that throws stops everything after it.
 */
#include "panel/SiteLoading.h"

#include "registry/Channels.h"
#include "registry/SiteStore.h"
#include "ui/OperatorError.h"

using channel_columns::of;

void loadSite(SiteStore& store, qint64 rowId, SiteFields& site, SiteLoadView& view) {
    const SiteRow row = store.site(rowId);
    // This check comes before any view call, so a missing row leaves the screen untouched.
    if (row.isEmpty())
        throw OperatorError(QStringLiteral("O local não está mais cadastrado."));
    loadSiteRow(row, site, view);
}

void loadSiteRow(const SiteRow& row, SiteFields& site, SiteLoadView& view) {
    // Every item is switched off before any field is read.
    for (int n = 1; n <= kChannels; ++n) {
        view.showInput(n, false);
        view.showOutput(n, false);
    }

    // From here on the order matters. A column that fails to convert leaves the fields after it
    // with the previous site's values.
    site.rowId = row.rowId();
    site.serial = row.serialNumber();

    site.name = row.text("Local");
    view.showSiteName(site.name);

    site.ip = row.host();
    site.portNumber = row.port();
    site.port = row.text("Porta");

    for (int n = 1; n <= kChannels; ++n)
        view.setInputName(n, row.text(of(channel_columns::kInputName, n)));

    for (int n = 1; n <= kChannels; ++n)
        site.normallyClosed[n] = row.boolean(of(channel_columns::kInputNormallyClosed, n));
    for (int n = 1; n <= kChannels; ++n)
        site.sound[n] = row.boolean(of(channel_columns::kInputSound, n));
    for (int n = 1; n <= kChannels; ++n)
        site.pulseMs[n] = row.integer(of(channel_columns::kOutputTime, n));

    for (int n = 1; n <= kChannels; ++n)
        view.setOutputName(n, row.text(of(channel_columns::kOutputName, n)));

    // Each channel's pulse value is stored and shown together, so the mark always matches the
    // stored value for the channels loaded so far.
    for (int n = 1; n <= kChannels; ++n) {
        site.pulse[n] = row.boolean(of(channel_columns::kOutputPulse, n));
        view.setPulseMark(n, site.pulse[n]);
    }
}
