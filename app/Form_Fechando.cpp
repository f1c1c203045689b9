#include "app/Form_Fechando.h"

#include "ui_Form_Fechando.h"

TFechando::TFechando(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      ui_(new Ui::TFechando) {
    ui_->setupUi(this);
    // The font and the white text are given by style sheet; polishing now makes them the label's.
    ensurePolished();
    Label1 = ui_->Label1;
}

TFechando::~TFechando() = default;
