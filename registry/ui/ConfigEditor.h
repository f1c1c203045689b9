#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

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

// The layout's code names BarButton, whose header is this one: it comes after that class.
#include "ui_ConfigEditor.h"

// The content of the CONFIGURAR tab: site fields, channel controls and the button bar, laid
// out by ConfigEditor.ui. Only the layout lives here; the states the controls go through and
// what they do when edited belong to the configuration rules.
// The layout's controls are public members under their component names: Edit1 (site name),
// Edit2 (host name or IPv4 address), Edit6 (TCP port), Edit3 (module serial number), ComboBox1
// (" ", "Entrada 01".."Entrada 16", "Saída 01".."Saída 16"), Edit4 (channel name), ChkPulsoNF,
// ChkSom, Edit5 (pulse time, ms), their labels, and ButtonBar with BtApagarLocal,
// BtInserirNovo, BtGravarNovo and BtGravarValor.
class ConfigEditor : public QWidget, public Ui::ConfigEditor {
    Q_OBJECT
  public:
    static constexpr int kBarHeight = 42;

    explicit ConfigEditor(QWidget* parent = nullptr);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void placeBar();
};
