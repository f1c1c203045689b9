#pragma once

#include <QLabel>
#include <QWidget>

#include "ui_Form_Fechando.h"

// The closing notice "Encerrando..." shown while the journal is written at exit, in its label
// Label1. Its layout is Form_Fechando.ui.
class TFechando : public QWidget, public Ui::TFechando {
    Q_OBJECT
  public:
    explicit TFechando(QWidget* parent = nullptr);
};
