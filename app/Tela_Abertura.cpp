#include "app/Tela_Abertura.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>

#include "app/Artwork.h"
#include "ui/HouseStyle.h"

TAbertura::TAbertura(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      Image1(new QLabel(this)),
      Label1(new QLabel(QStringLiteral("Iniciando..."), this)) {
    setObjectName(QStringLiteral("Abertura"));
    setFixedSize(200, 190);
    house_style::fillWhite(this);

    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 10, 200, 190 - 10 - 25);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(Artwork::logo(144));

    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(0, 190 - 25, 200, 25);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(house_style::verdana(14, false));

    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer1.setSingleShot(false);
    connect(&Timer1, &QTimer::timeout, this, &TAbertura::Timer1Timer);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->geometry().center() - rect().center());
    }
}

void TAbertura::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    Completed = false;
    Timer1.start(3000);
}

void TAbertura::Timer1Timer() {
    Timer1.stop();
    Completed = true;
}
