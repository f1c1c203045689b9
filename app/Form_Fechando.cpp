#include "app/Form_Fechando.h"

TFechando::TFechando(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setupUi(this);
    // The font and the white text are given by style sheet; polishing now makes them the label's.
    ensurePolished();
}
