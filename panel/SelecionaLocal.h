#pragma once

#include <QLabel>
#include <QString>

#include "link/CurrentSite.h"
#include "panel/SiteLoading.h"

class ConfigEditor;
class IoPanel;
class SiteStore;

// The loading's screen: the I/O panel, the configuration editor and the site list's header.
class PanelSiteView : public SiteLoadView {
  public:
    PanelSiteView(IoPanel& panel, ConfigEditor& editor, QLabel& labelIp, bool configurarAtual)
        : panel_(panel), editor_(editor), labelIp_(labelIp), configuring_(configurarAtual) {}

    void showSiteName(const QString& local) override { labelIp_.setText(local); }
    void setInputName(int canal, const QString& name) override;
    void setOutputName(int canal, const QString& name) override;
    void setPulseMark(int canal, bool pulse) override;
    bool configuring() const override { return configuring_; }
    void showSiteInEditor(const SiteFields& fields) override;
    void lockSaveAndChannelControls() override;

  private:
    IoPanel& panel_;
    ConfigEditor& editor_;
    QLabel& labelIp_;
    bool configuring_;
};

// Loads the site named `nome` (the selected ListBox1 item's text) into the current-site state,
// the client's host and port, the panel and, when the CONFIGURAR tab is current, the editor.
// A value that does not convert, or a database failure, stops the loading where it happened
// and is shown to the operator; returns false then, and the caller must not connect.
bool SelecionaLocal(SiteStore& store, const QString& nome, CurrentSite& site, DeviceClient& client,
                    IoPanel& panel, ConfigEditor& editor, QLabel& LabelIp, bool configurarAtual);

// The width rule of ComboBox2: resizes `janela` for selector position `posicao` (0, 1, 2) so
// that exactly the first two, three or four panel columns are in view, measuring the window
// frame and the panel's place in the window where the program runs. Returns the new window
// width frame included (width() plus the frame), the value Largura_form keeps.
int Aplica_Largura(QWidget& janela, const QWidget& painel, int posicao);
