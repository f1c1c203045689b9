#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "link/ConnectionManager.h"
#include "link/CurrentSite.h"
#include "link/DeviceClient.h"
#include "link/StatusReceiver.h"
#include "panel/AlertTone.h"
#include "panel/IoPanel.h"
#include "panel/OutputCommands.h"
#include "panel/PanelScreen.h"
#include "registry/ui/ConfigEditor.h"
#include "registry/ui/ConfigScreen.h"
#include "ui/ClickableLabel.h"

namespace Ui {
class TKOR_Mobile;
}

class Aplicacao;
class TForm_Registros;
class TDigitarSenha;
class TFechando;
class TReadThread;

// The main window: header band, the CONTROLAR / CONFIGURAR tabs, the list of registered sites;
// its layout is uMain.ui. It holds the widgets, wires them in one place and runs the start and exit
// sequence; what lives as long as the program belongs to Aplicacao. It is closed only through its
// exit image; a confirmed exit lets the journal writer finish, stores the settings row and exports
// the journal.
class TKOR_Mobile : public QWidget {
    Q_OBJECT
  public:
    explicit TKOR_Mobile(Aplicacao& aplicacao, QWidget* parent = nullptr);
    ~TKOR_Mobile() override;

    // Wires the signals, once all the program's windows exist (before the first show).
    void setupConnections();

    // Header band.
    QWidget* Rectangle1;
    QLabel* LabelLogo;
    QComboBox* ComboBox2;
    ClickableLabel* Image2;
    ClickableLabel* Image1;
    // Tabs.
    QWidget* Rectangle3;
    QTabWidget* TabControl1;
    QWidget* Controlar;
    QWidget* Configurar;
    IoPanel* ListBoxComandoSaidas;         // the CONTROLAR tab's LED items
    ConfigEditor* Editor;                  // the CONFIGURAR tab's controls
    std::unique_ptr<ConfigScreen> Config;  // the CONFIGURAR tab's rules on these widgets
    // Site list.
    QWidget* ListBoxHeader1;
    QLabel* LabelIp;
    QListWidget* ListBox1;
    QLineEdit* EditRetorno;
    QLabel* LabelThreadOn;

    QTimer Timer2;

    bool PodeSair = false;

    // The loaded site, the output command being sent, the device client and the alert tone:
    // the machine's tone, played off the user-interface thread.
    CurrentSite currentSite;
    PendingCommand pendingCommand;
    DeviceClient IdTCPClient1;
    SystemTone systemTone;
    TonePlayer alertTone{systemTone};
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
    void ListBox1MouseUp();
    void ListBox1ItemClick();
    void ListBoxHeader1Click();
    // A click on an I/O panel item: an output sends a command, an input acknowledges its alert.
    void panelItemClick(ItemKind kind, int canal);
    // Window width including the frame, as the width rule counts it.
    int currentWidth() const;

    // The device link, for tests that call the timers' ticks directly.
    ConnectionManager& linkManager() { return *link_; }
    StatusReceiver& statusReceiver() { return *receiver_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FormShow();
    void openDatabaseAndFillSiteList();
    void startJournal();
    void tellLedProblem();
    void tellSoundProblem();
    void centreOnDesktop();
    bool FormCloseQuery();
    void FormClose();
    // The end of the program that the configuration tab's reset asks for.
    void endProgram();

    Aplicacao& app_;
    std::unique_ptr<Ui::TKOR_Mobile> ui_;
    std::unique_ptr<PanelScreen> screen_;
    // After the screen they report to, so they go before it.
    std::unique_ptr<ConnectionManager> link_;
    std::unique_ptr<StatusReceiver> receiver_;
    std::unique_ptr<OutputCommands> commands_;
    bool shownOnce_ = false;
};
