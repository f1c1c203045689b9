#include "app/Form_Fechando.h"

#include <QFont>

#include "ui/HouseStyle.h"

TFechando::TFechando(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      Label1(new QLabel(QStringLiteral("Encerrando..."), this)) {
    setObjectName(QStringLiteral("Fechando"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setFixedSize(222, 20);
    house_style::fill(this, QColor::fromRgba(house_style::kSteelBlue));

    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(rect());
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(house_style::font(QStringLiteral("Arial"), 16, true));
    Label1->setStyleSheet(QStringLiteral("color: white;"));
}
