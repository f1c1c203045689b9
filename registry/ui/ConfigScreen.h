#pragma once

#include <QHash>
#include <QObject>

#include "registry/ConfigTab.h"
#include "registry/ConfigView.h"
#include "registry/PanelSettings.h"
#include "registry/SiteFields.h"

// Positions of the main window's two tabs, CONTROLAR and CONFIGURAR.
inline constexpr int kControlarTab = 0;
inline constexpr int kConfigurarTab = 1;

class ConfigEditor;
class QComboBox;
class QLabel;
class QListWidget;
class QTabWidget;
class QWidget;
class SiteStore;
class TDigitarSenha;

// The configuration tab on the screen: the one ConfigView over the main window's widgets, and
// the one place where the editor's controls, the password prompt and the CONFIGURAR tab are
// connected to the configuration rules (ConfigTab). While the site store's database is not
// open, entering the tab is refused. What the rules ask of the rest of the program (dropping
// the link, the journal numbering, the end of the program) goes out as signals.
class ConfigScreen : public QObject, public ConfigView {
    Q_OBJECT
  public:
    // The main window's widgets the tab works on.
    struct Widgets {
        QWidget& window;  // the main window, whose width changes
        ConfigEditor& editor;
        QListWidget& ListBox1;
        QLabel& LabelIp;
        QTabWidget& TabControl1;
        QComboBox& ComboBox2;
        TDigitarSenha& DigitarSenha;
    };
    ConfigScreen(const Widgets& widgets, SiteStore& store, PanelSettings& settings);
    ~ConfigScreen() override;

    // A read-only panel never enters the tab: neither the password prompt nor the editor opens,
    // and the operator is told why.
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }

    // The editor as the window shows it first: no channel open, nothing to save yet.
    void showStartState();
    // The editor's part of a departure for CONTROLAR.
    void ControlarClick();
    // The tab has been entered (its password asked) and not left since.
    bool configuring() const;
    // A site loaded from the list: shown in the editor while the CONFIGURAR tab is current.
    void siteLoaded(const SiteFields& fields);

    // ConfigView
    QString text(Control control) const override;
    void setText(Control control, const QString& text) override;
    bool checked(Control control) const override;
    void setChecked(Control control, bool checked) override;
    void setVisible(Control control, bool visible) override;
    void setEnabled(Control control, bool enabled) override;
    void setSelectable(Control control, bool selectable) override;
    void setFocus(Control control) override;
    int selectorPosition() const override;
    void setSelectorPosition(int position) override;
    void fillSiteList(const QList<SiteEntry>& sites) override;
    void clearSiteSelection() override;
    void setListHeader(const QString& text) override;
    int windowWidth() const override;
    void setWindowWidth(int width) override;
    int Largura_form() const override;
    void setLargura_form(int width) override;
    bool widthSelectorEnabled() const override;
    void setWidthSelectorEnabled(bool enabled) override;
    void slideToPreviousTab() override;
    QString Senha() const override;
    QString Local() const override;
    void showPasswordPrompt() override;
    void hidePasswordPrompt() override;
    void closePasswordPrompt() override;
    void dropLink() override;
    void restartJournalNumbering() override;
    void endProgram() override;

  signals:
    void dropLinkRequested();
    void restartJournalNumberingRequested();
    void endProgramRequested();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void connectHandlers();
    void ConfigurarClick();
    QWidget* widget(Control control) const;

    Widgets w_;
    SiteStore& store_;
    PanelSettings& settings_;
    QHash<Control, QWidget*> widgets_;  // each control's editor widget, found by its name
    ConfigTab tab_;
    // The key last pressed in Edit4 or Edit5, with the field: a release counts only after a
    // press in the same field, so the release of a key that closed a message box is not
    // taken for typing.
    QObject* keyField_ = nullptr;
    int pressedKey_ = 0;
    bool readOnly_ = false;
};
