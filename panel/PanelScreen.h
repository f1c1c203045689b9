#pragma once

#include <QString>
#include <functional>

#include "link/CurrentSite.h"
#include "link/DeviceClient.h"
#include "link/LinkView.h"
#include "panel/OutputCommands.h"
#include "panel/SiteLoading.h"

class AlertTone;
class ConfigEditor;
class IoPanel;
class QLabel;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QWidget;
class SiteStore;

// The main window's screen as the logic below it sees it: one object over the I/O panel, the
// configuration editor, the site list with its header line LabelIp, the tabs and the last-frame
// line EditRetorno. It is the one place that turns what a loading, the device link and the
// output commands report into widget changes, messages and tones.
class PanelScreen : public SiteLoadView, public LinkView {
  public:
    PanelScreen(IoPanel& panel, ConfigEditor& editor, QLabel& labelIp, QListWidget& siteList,
                QTabWidget& tabs, QLineEdit& editRetorno, AlertTone& tone);

    // What a loading started by the device link (SelecionaLocal without arguments) loads into:
    // the site table's store at that time (null while the database is not open), the
    // current-site state and the device client.
    void attachSite(std::function<SiteStore*()> store, CurrentSite& site, DeviceClient& client);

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

    // LinkView
    void setStatusText(const QString& text) override;
    bool hasSelectedSite() const override;
    void clearSiteSelection() override;
    bool SelecionaLocal() override;
    void showChannelSelector() override;
    void setPanelEnabled(bool enabled) override;
    void setPanelLive(bool live) override;
    void showInput(int canal, bool on) override;
    void showOutput(int canal, bool on) override;
    quint32 editRetornoColour() const override;
    void setEditRetornoColour(quint32 argb) override;
    void setEditRetornoText(const QString& text) override;
    bool modalWindowOpen() const override;
    void TocarSom() override;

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
    QLineEdit& editRetorno_;
    AlertTone& tone_;
    std::function<SiteStore*()> store_;
    CurrentSite* site_ = nullptr;
    DeviceClient* client_ = nullptr;
};
