#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <memory>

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
// out by ConfigEditor.ui. Only the layout lives here; the states the controls go through and
// what they do when edited belong to the configuration rules.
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

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void placeBar();

    std::unique_ptr<Ui::ConfigEditor> ui_;
};

// A save button is enabled and selectable together: a disabled one takes no focus either.
void setButtonUsable(QPushButton* button, bool usable);
