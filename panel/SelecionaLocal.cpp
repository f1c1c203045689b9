/*
 * Provides the loading's view over the I/O panel, the configuration editor and the list header,
 * plus the function that runs Carrega_Local through that view. The function turns any failure into
 * a message and a false return, so the caller knows not to connect. Aplica_Largura applies the
 * ComboBox2 width rule to a given window and panel.
 */
#include "panel/SelecionaLocal.h"

#include <exception>

#include "panel/ConfigEditor.h"
#include "registry/Database.h"
#include "ui/Dialogs.h"
#include "panel/IoPanel.h"
#include "panel/PanelLayout.h"

void PanelSiteView::setInputName(int canal, const QString& name) {
    panel_.setItemText(ItemKind::Entrada, canal, name);
}

void PanelSiteView::setOutputName(int canal, const QString& name) {
    panel_.setItemText(ItemKind::Saida, canal, name);
}

void PanelSiteView::setPulseMark(int canal, bool pulse) {
    panel_.setPulseMark(canal, pulse);
}

void PanelSiteView::showSiteInEditor(const SiteFields& fields) {
    editor_.Mostra_Local(fields);
}

void PanelSiteView::lockSaveAndChannelControls() {
    editor_.Bloqueia_Canal();
}

bool SelecionaLocal(SiteStore& store, const QString& nome, CurrentSite& site, DeviceClient& client,
                    IoPanel& panel, ConfigEditor& editor, QLabel& LabelIp, bool configurarAtual) {
    // The view lives only for this call and answers configuring() with configurarAtual.
    PanelSiteView view(panel, editor, LabelIp, configurarAtual);
    try {
        Carrega_Local(store, nome, site, client, view);
        return true;
    } catch (const Database::Error& error) {
        ShowMsg(error.message());
    } catch (const std::exception& error) {
        ShowMsg(QStringLiteral("Erro ao ler o local \"%1\": %2")
                    .arg(nome, QString::fromUtf8(error.what())));
    }
    return false;
}

int Aplica_Largura(QWidget& janela, const QWidget& painel, int posicao) {
    // The frame is the outer width minus the client width, and the indent is the panel's origin in
    // window coordinates.
    const int moldura = janela.frameGeometry().width() - janela.width();
    const int recuo = painel.mapTo(&janela, QPoint(0, 0)).x();
    janela.resize(Largura_Cliente(posicao, moldura, recuo), janela.height());
    // Returns the client width actually reached plus the frame, not the requested width.
    return janela.width() + moldura;
}
