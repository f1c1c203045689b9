#pragma once

#include <QLabel>
#include <QTimer>
#include <QWidget>

#include "ui_Tela_Abertura.h"

// The splash window: borderless, shown for three seconds while the program starts, with the
// logo Image1 and the caption Label1. Its layout is Tela_Abertura.ui.
class TAbertura : public QWidget, public Ui::TAbertura {
    Q_OBJECT
  public:
    explicit TAbertura(QWidget* parent = nullptr);

    bool Completed = false;
    QTimer Timer1;

    void Timer1Timer();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    bool shownOnce_ = false;
};
