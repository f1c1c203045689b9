#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <memory>

#include "registry/SiteFields.h"

namespace Ui {
class ConfigEditor;
}

// A button of the configuration bar: 36 x 36 icon on the left and a word-wrapped caption, so
// the four captions still fit when the window is narrowed to the configuration width. Caption,
// icon and font come from the editor's layout, where it stands as a promoted push button.
class BarButton : public QPushButton {
    Q_OBJECT
  public:
    explicit BarButton(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// The content of the CONFIGURAR tab: site fields, channel controls and the button bar, laid
// out by ConfigEditor.ui. Only the layout and the states other code puts it in live here; what
// the controls do when edited is wired by the configuration code.
class ConfigEditor : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kBarHeight = 42;

    explicit ConfigEditor(QWidget* parent = nullptr);
    ~ConfigEditor() override;

    QLabel* Label7;
    QLineEdit* Edit1;  // site name
    QLabel* Label8;
    QLineEdit* Edit2;  // host name or IPv4 address
    QLineEdit* Edit6;  // TCP port
    QLabel* Label9;
    QLineEdit* Edit3;  // module serial number
    QLabel* LabelSel;
    QComboBox* ComboBox1;  // " ", "Entrada 01".."Entrada 16", "Saída 01".."Saída 16"
    QLabel* LabelNome;
    QLineEdit* Edit4;  // channel name
    QCheckBox* ChkPulsoNF;
    QCheckBox* ChkSom;
    QLabel* LabelTempo;
    QLineEdit* Edit5;  // pulse time, ms
    QLabel* Labelms;
    QWidget* ButtonBar;
    BarButton* BtApagarLocal;
    BarButton* BtInserirNovo;
    BarButton* BtGravarNovo;
    BarButton* BtGravarValor;

    // Show-time resting state: channel controls and their labels hidden, INSERIR NOVO and
    // GRAVAR VALOR usable.
    void showRestingState();
    // Leaving for CONTROLAR: site fields emptied, channel controls and their labels hidden,
    // selector hidden and back on its blank entry.
    void clearForControlar();
    // A site loaded while this tab is current: selector on its blank entry, site fields
    // filled and locked, name and time emptied.
    void showSite(const SiteFields& fields);
    // An item click in the site list while this tab is current: the channel selector on its
    // blank entry, shown with its label.
    void showChannelSelector();
    // A site loaded on either tab: both save buttons and the channel controls locked until a
    // channel is chosen.
    void lockChannelControls();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void placeBar();

    std::unique_ptr<Ui::ConfigEditor> ui_;
};

// A save button is enabled and selectable together: a disabled one takes no focus either.
void setButtonUsable(QPushButton* button, bool usable);
