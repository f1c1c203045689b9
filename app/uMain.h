#pragma once

#include <QTimer>
#include <QWidget>
#include <chrono>
#include <memory>
#include <optional>

#include "link/DeviceLink.h"
#include "panel/AlertTone.h"
#include "panel/IoPanel.h"
#include "panel/OutputCommands.h"
#include "panel/PanelScreen.h"
#include "registry/ui/ConfigEditor.h"
#include "registry/ui/ConfigScreen.h"
#include "ui_uMain.h"

class Aplicacao;

// The main window: header band, the CONTROLAR / CONFIGURAR tabs, the list of registered sites;
// its layout is uMain.ui. It holds the widgets, the objects that work on them (the screen the
// device link reports to, the link, the output commands, the configuration tab), wires them
// once, when it is made, and runs the start and exit sequence; what lives as long as the
// program belongs to Aplicacao. It is closed only through its exit image; a confirmed exit lets
// the journal writer finish, stores the settings row and exports the journal.
class TKOR_Mobile : public QWidget, public Ui::TKOR_Mobile {
    Q_OBJECT
  public:
    explicit TKOR_Mobile(Aplicacao& app, QWidget* parent = nullptr);
    ~TKOR_Mobile() override;

    ConfigEditor* Editor;  // the CONFIGURAR tab's controls
    // In the header band while no sound device could be opened; its tooltip says why.
    QLabel* SoundOffMark;

    QTimer Timer2;

    bool PodeSair = false;

    // Whether alert tones can be played, asked once after the window is shown: the machine's
    // sound device unless tests set the answer here.
    std::optional<bool> soundAvailable;

    // How long the shutdown tick waits for the journal writer, and its pause before closing.
    std::chrono::milliseconds writeWaitLimit{8000};
    std::chrono::milliseconds closingPause{500};

    void Image1Click();
    void Image2Click();
    void Timer2Timer();
    void FormKeyUp(int key);
    void EditRetornoClick();
    void ComboBox2Change();
    void ControlarClick();
    // The site list's one handler, after the list has taken a mouse release: on CONFIGURAR the
    // selected site is loaded for the configuration rules, on CONTROLAR the link connects to it.
    // The screen loads the site and the link is handed the loaded site.
    void ListBox1MouseUp();
    void ListBoxHeader1Click();
    // The session ends (logout, shutdown): after a confirmed exit, the exit's own close.
    void sessionEnding();
    // A click on an I/O panel item: an output sends a command, an input acknowledges its alert.
    void panelItemClick(ItemKind kind, int channel);
    // A panel that watches and changes nothing: output clicks, CONFIGURAR and the journal's
    // "Apagar" are refused with a notice, and the header band says so. Set before it is shown.
    void setReadOnly(bool readOnly);
    bool readOnly() const { return readOnly_; }

    // The CONFIGURAR tab's rules on the widgets, and the device link, for tests.
    ConfigScreen& config() { return *config_; }
    DeviceLink& link() { return *link_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void connectSignals();
    void FormShow();
    void openDatabaseAndFillSiteList();
    void startJournal();
    void showWriterColour(const QColor& colour);
    void tellLedProblem();
    void tellSoundProblem();
    void centreOnDesktop();
    void fitFramedWindow();
    bool FormCloseQuery();
    void FormClose();
    // The bounded wait for the journal writer's last write, once per program.
    void awaitLastWrite();
    // The end of the program that the configuration tab's reset asks for.
    void endProgram();

    Aplicacao& app_;
    // The alert tone: the machine's tone, played off the user-interface thread.
    SystemTone systemTone_;
    TonePlayer alertTone_{systemTone_};
    std::unique_ptr<PanelScreen> screen_;
    std::unique_ptr<ConfigScreen> config_;
    // After the screen it reports to, so it goes before it.
    std::unique_ptr<DeviceLink> link_;
    std::unique_ptr<OutputCommands> commands_;
    bool shownOnce_ = false;
    // The frame as the start measured it, and whether the start was fitted to a later one.
    std::optional<QSize> frameAtStart_;
    bool framedFitted_ = false;
    bool lastWriteAwaited_ = false;
    bool closing_ = false;
    // The site list saw a double click whose release is still to come.
    bool doubleClickOnList_ = false;
    bool readOnly_ = false;
    QLabel* readOnlyMark_;  // in the header band, shown while read-only
};
