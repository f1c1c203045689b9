#include "panel/SiteLoading.h"

#include "registry/Database.h"
#include "registry/SiteStore.h"

namespace {

QString column(const char* family, int canal, const char* suffix) {
    return QStringLiteral("%1%2%3")
        .arg(QLatin1String(family))
        .arg(canal)
        .arg(QLatin1String(suffix));
}

}  // namespace

void Carrega_Local(SiteStore& store, const QString& nome, CurrentSite& site, DeviceClient& client,
                   SiteLoadView& view) {
    const SiteRow row = store.selectSite(nome);
    if (row.isEmpty())
        throw Database::Error(QStringLiteral("Local \"%1\" não encontrado.").arg(nome));
    Carrega_Linha(row, site, client, view);
}

void Carrega_Linha(const SiteRow& row, CurrentSite& site, DeviceClient& client,
                   SiteLoadView& view) {
    const QString serie = Numero_Serie(row.text("Identificador"));
    site.NumeroSerie = serie;

    site.Local_Selecionado = row.text("Local");
    view.showSiteName(site.Local_Selecionado);

    client.setHost(row.text("IP"));
    client.setPort(row.integer("Porta"));

    for (int n = 1; n <= 16; ++n)
        view.setInputName(n, row.text(column("E", n, "n")));

    for (int n = 1; n <= 16; ++n) {
        site.Entrada[n] = Texto_Entrada(n, false);
        site.Entrada_anterior[n] = site.Entrada[n];
    }

    for (int n = 1; n <= 16; ++n)
        site.Enf[n] = row.boolean(column("E", n, "nf"));
    for (int n = 1; n <= 16; ++n)
        site.Esom[n] = row.boolean(column("E", n, "som"));
    for (int n = 1; n <= 16; ++n)
        site.Bp_tmp[n] = row.integer(column("BT", n, "t"));

    for (int n = 1; n <= 16; ++n)
        view.setOutputName(n, row.text(column("BT", n, "n")));

    for (int n = 1; n <= 16; ++n) {
        site.Bp[n] = row.boolean(column("BT", n, "p"));
        view.setPulseMark(n, site.Bp[n]);
    }

    if (view.configuring())
        view.showSiteInEditor({row.text("Local"), row.text("IP"), row.text("Porta"), serie});
    view.lockSaveAndChannelControls();
}
