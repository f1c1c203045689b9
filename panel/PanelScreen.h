#pragma once

#include <QObject>
#include <QString>

#include "link/CurrentSite.h"
#include "link/DeviceClient.h"
#include "link/LinkView.h"
#include "panel/SiteLoading.h"
#include "registry/SiteFields.h"

class AlertTone;
class IoPanel;
class QLabel;
class QLineEdit;
class QListWidget;
class QWidget;
class SiteStore;

// The main window's screen as the logic below it sees it: one object over the I/O panel, the
// site list with its header line LabelIp and the last-frame line EditRetorno. It is the one
// place that turns what a loading, the device link and the output commands report into widget
// changes and tones, and it loads the site clicked in the list from the site store.
class PanelScreen : public QObject, public SiteLoadView, public LinkView {
    Q_OBJECT
  public:
    PanelScreen(IoPanel& panel, QLabel& labelIp, QListWidget& siteList, QLineEdit& editRetorno,
                AlertTone& tone, SiteStore& store);

    // SiteLoadView
    void showSiteName(const QString& local) override;
    void setInputName(int canal, const QString& name) override;
    void setOutputName(int canal, const QString& name) override;
    void setPulseMark(int canal, bool pulse) override;

    // LinkView
    void setStatusText(const QString& text) override;
    bool hasSelectedSite() const override;
    void clearSiteSelection() override;
    // Loads the site selected in the site list into `site`, the client's host and port and the
    // panel, and announces it with siteLoaded(). A value that does not convert, or a database
    // failure, stops the loading where it happened and is shown to the operator; false then (and
    // when no site is selected), and the caller must not connect.
    bool SelecionaLocal(CurrentSite& site, DeviceClient& client) override;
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

    // Resizes `window` for ComboBox2 position `posicao` so that exactly the first two, three or
    // four panel columns are in view, measuring the frame and the panel's place in the window.
    // Returns the new window width frame included, the value Largura_form keeps.
    int applyWidthRule(QWidget& window, int posicao) const;

  signals:
    // A site was loaded from the list: its fields as the configuration editor shows them.
    void siteLoaded(const SiteFields& fields);

  private:
    IoPanel& panel_;
    QLabel& labelIp_;
    QListWidget& siteList_;
    QLineEdit& editRetorno_;
    AlertTone& tone_;
    SiteStore& store_;
};
