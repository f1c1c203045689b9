#pragma once

#include <QString>
#include <functional>

#include "link/CurrentSite.h"
#include "link/DeviceClient.h"
#include "panel/SiteLoading.h"

class ConfigEditor;
class IoPanel;
class QLabel;
class QListWidget;
class QTabWidget;
class QWidget;
class SiteStore;

// The main window's screen as the logic below it sees it: one object over the I/O panel, the
// configuration editor, the site list with its header line LabelIp and the tabs. It is the one
// place that turns what a loading (and later the device link) reports into widget changes.
class PanelScreen : public SiteLoadView {
  public:
    PanelScreen(IoPanel& panel, ConfigEditor& editor, QLabel& labelIp, QListWidget& siteList,
                QTabWidget& tabs);

    // SiteLoadView
    void showSiteName(const QString& local) override;
    void setInputName(int canal, const QString& name) override;
    void setOutputName(int canal, const QString& name) override;
    void setPulseMark(int canal, bool pulse) override;
    bool configuring() const override;
    void showSiteInEditor(const SiteFields& fields) override;
    void lockSaveAndChannelControls() override;

    // Where a site loaded while configuring goes: the configuration tab's rules, set once by
    // the main window. Without it the editor only shows the fields.
    void setEditorHook(std::function<void(const SiteFields&)> hook) {
        editorHook_ = std::move(hook);
    }

    // The text of the site selected in the site list; empty when none is selected.
    QString selectedSite() const;

    // Loads the site selected in the site list into the current-site state, the client's host
    // and port, the panel and, when CONFIGURAR is the current tab, the editor. A value that does
    // not convert, or a database failure, stops the loading where it happened and is shown to
    // the operator; false then (and when no site is selected), and the caller must not connect.
    bool SelecionaLocal(SiteStore& store, CurrentSite& site, DeviceClient& client);

    // Resizes `window` for ComboBox2 position `posicao` so that exactly the first two, three or
    // four panel columns are in view, measuring the frame and the panel's place in the window.
    // Returns the new window width frame included, the value Largura_form keeps.
    int applyWidthRule(QWidget& window, int posicao) const;

  private:
    IoPanel& panel_;
    ConfigEditor& editor_;
    QLabel& labelIp_;
    QListWidget& siteList_;
    QTabWidget& tabs_;
    std::function<void(const SiteFields&)> editorHook_;
};
