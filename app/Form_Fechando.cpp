#include "Form_Fechando.h"

#include <QFont>

#include "Colors.h"

TFechando::TFechando(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      Label1(new QLabel(QStringLiteral("Encerrando..."), this)) {
    setObjectName(QStringLiteral("Fechando"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setFixedSize(222, 20);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Colors::houseBlue());
    setPalette(palette);

    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(rect());
    Label1->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(16);
    font.setBold(true);
    Label1->setFont(font);
    Label1->setStyleSheet(QStringLiteral("color: white;"));
}
