#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <memory>

#include "ui/ClickableLabel.h"
#include "panel/ConfigEditor.h"
#include "link/CurrentSite.h"
#include "link/DeviceClient.h"
#include "panel/IoPanel.h"
#include "registry/SiteStore.h"

class JournalModel;
class TReadThread;
class TForm_Registros;
class TFechando;

// The main window: header band, the CONTROLAR / CONFIGURAR tabs, the list of registered sites.
// It is closed only through its exit image; a confirmed exit lets the journal writer finish,
// stores the settings row and exports the journal.
class TKOR_Mobile : public QWidget {
    Q_OBJECT
  public:
    explicit TKOR_Mobile(JournalModel& journal, QWidget* parent = nullptr);
    ~TKOR_Mobile() override;

    // The windows created after this one; set once before the first show.
    void setJanelas(TForm_Registros* registros, TFechando* fechando);
    // Whether the show-time initialisation starts the journal writer (tests drive it by hand).
    void setIniciaThread(bool start) { iniciaThread_ = start; }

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
    IoPanel* ListBoxComandoSaidas;  // the CONTROLAR tab's 32 LED items
    ConfigEditor* Editor;           // the CONFIGURAR tab's controls
    // Site list.
    QWidget* ListBoxHeader1;
    QLabel* LabelIp;
    QListWidget* ListBox1;
    QLineEdit* EditRetorno;
    QLabel* LabelThreadOn;

    QTimer Timer2;

    bool PodeSair = false;
    QString Senha;
    QString Local;  // prefix of the Identificador of new sites
    int Largura_form = 0;

    // The loaded site, and where the device client will connect.
    CurrentSite Atual;
    DeviceClient IdTCPClient1;

    std::unique_ptr<SQLite::Database> FireTaskList;
    std::unique_ptr<SiteStore> FDTableTask;
    std::unique_ptr<TReadThread> ReadThread;

    // How long the shutdown tick waits for the journal writer, and its pause before closing.
    std::chrono::milliseconds limiteGravacao{8000};
    std::chrono::milliseconds pausaFechamento{500};

    void FormShow();
    void Image1Click();
    void Image2Click();
    void Timer2Timer();
    bool FormCloseQuery();
    void FormClose();
    void FormKeyUp(int key);
    void EditRetornoClick();
    void ComboBox2Change();
    void ControlarClick();
    void ListBox1MouseUp();
    // Loads the site selected in ListBox1 into the panel and the current-site state; false when
    // the loading stopped (the operator has been told why).
    bool SelecionaLocal();

    // Window width including the frame, as the width rule counts it.
    int Largura_Atual() const;
    void Centraliza();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildHeader();
    void buildTabs();
    void buildSiteList();
    void Inicializa_Banco_E_Lista();
    void Inicia_Diario();

    JournalModel& journal_;
    TForm_Registros* Form_Registros_ = nullptr;
    TFechando* Fechando_ = nullptr;
    std::unique_ptr<SQLite::Database> conexaoRegistros_;
    bool iniciaThread_ = true;
    bool shownOnce_ = false;
};
