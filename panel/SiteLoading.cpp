#include "panel/SiteLoading.h"

#include "registry/Channels.h"
#include "registry/SiteStore.h"
#include "ui/OperatorError.h"

using channel_columns::of;

SiteFields loadSite(SiteStore& store, const QString& name, CurrentSite& site, DeviceClient& client,
                    SiteLoadView& view) {
    const SiteRow row = store.selectSite(name);
    if (row.isEmpty())
        throw OperatorError(QStringLiteral("Local \"%1\" não encontrado.").arg(name));
    return loadSiteRow(row, site, client, view);
}

SiteFields loadSite(SiteStore& store, qint64 rowId, CurrentSite& site, DeviceClient& client,
                    SiteLoadView& view) {
    const SiteRow row = store.selectRow(rowId);
    if (row.isEmpty())
        throw OperatorError(QStringLiteral("O local não está mais cadastrado."));
    return loadSiteRow(row, site, client, view);
}

SiteFields loadSiteRow(const SiteRow& row, CurrentSite& site, DeviceClient& client,
                       SiteLoadView& view) {
    for (int n = 1; n <= kChannels; ++n) {
        site.Rele[n] = false;
        view.showInput(n, false);
        view.showOutput(n, false);
    }

    const QString serial = row.serialNumber();
    site.NumeroSerie = serial;

    site.Local_Selecionado = row.text("Local");
    view.showSiteName(site.Local_Selecionado);

    client.setHost(row.host());
    client.setPort(row.port());

    for (int n = 1; n <= kChannels; ++n)
        view.setInputName(n, row.text(of(channel_columns::kInputName, n)));

    for (int n = 1; n <= kChannels; ++n) {
        site.Entrada[n] = inputStateText(n, false);
        site.Entrada_anterior[n] = site.Entrada[n];
    }

    for (int n = 1; n <= kChannels; ++n)
        site.Enf[n] = row.boolean(of(channel_columns::kInputNormallyClosed, n));
    for (int n = 1; n <= kChannels; ++n)
        site.Esom[n] = row.boolean(of(channel_columns::kInputSound, n));
    for (int n = 1; n <= kChannels; ++n)
        site.Bp_tmp[n] = row.integer(of(channel_columns::kOutputTime, n));

    for (int n = 1; n <= kChannels; ++n)
        view.setOutputName(n, row.text(of(channel_columns::kOutputName, n)));

    for (int n = 1; n <= kChannels; ++n) {
        site.Bp[n] = row.boolean(of(channel_columns::kOutputPulse, n));
        view.setPulseMark(n, site.Bp[n]);
    }

    return {row.text("Local"), row.text("IP"), row.text("Porta"), serial};
}
