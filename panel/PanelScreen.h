#pragma once

#include <QObject>
#include <QString>
#include <optional>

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
// changes and tones, and it loads the site clicked in the list from the site store
// (SelecionaLocal), for the window to hand to the link.
class PanelScreen : public QObject, public SiteLoadView, public LinkView {
    Q_OBJECT
  public:
    PanelScreen(IoPanel& panel, QLabel& labelIp, QListWidget& siteList, QLineEdit& editRetorno,
                AlertTone& tone, SiteStore& store);

    // SiteLoadView
    void showSiteName(const QString& local) override;
    void setInputName(int channel, const QString& name) override;
    void setOutputName(int channel, const QString& name) override;
    void setPulseMark(int channel, bool pulse) override;

    // LinkView
    void setStatusText(const QString& text) override;
    bool hasSelectedSite() const override;
    void clearSiteSelection() override;
    void setPanelEnabled(bool enabled) override;
    void setPanelLive(bool live) override;
    void showInput(int channel, bool on) override;
    void showOutput(int channel, bool on) override;
    void setEditRetornoColour(FrameColour colour) override;
    void setEditRetornoText(const QString& text) override;
    bool modalWindowOpen() const override;
    void TocarSom() override;

    // The text of the site selected in the site list; empty when none is selected.
    QString selectedSite() const;

    // Loads the site selected in the site list into the panel and announces it with
    // siteLoaded(); its fields are then the window's to hand to the link. A value that does not
    // convert, or a database failure, stops the loading where it happened and is shown to the
    // operator; nothing is returned then (nor when no site is selected), and nothing connects.
    std::optional<SiteFields> SelecionaLocal();
    // The site as the last loading left it: a loading that stopped keeps what it read before
    // the bad column and the previous site's values after it.
    const SiteFields& loadedSite() const { return loaded_; }

    // Resizes `window` for the ComboBox2 `position` so that exactly the first two, three or
    // four panel columns are in view, measuring the frame and the panel's place in the window.
    // Returns the new window width frame included, the value Largura_form keeps.
    int applyWidthRule(QWidget& window, int position) const;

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
    SiteFields loaded_;
};
