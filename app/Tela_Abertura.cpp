#include "app/Tela_Abertura.h"

#include <QGuiApplication>
#include <QScreen>

#include "app/Artwork.h"
#include "ui/Centring.h"

TAbertura::TAbertura(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setupUi(this);
    // The fonts are given by style sheet, in pixels; polishing now makes them the widgets' own.
    ensurePolished();
    // The logo is drawn in code, so the layout leaves the picture empty.
    Image1->setPixmap(Artwork::logo(144));

    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer1.setSingleShot(false);
    connect(&Timer1, &QTimer::timeout, this, &TAbertura::Timer1Timer);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(centredIn(screen->geometry(), size()));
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
