// The floors for bench/panel_cpu.sh, shown on the same display as the panel, so that what the
// display server and Qt's event loop cost on their own can be told from what the panel adds.
//
//   minimal_window               one plain Qt window, and nothing else
//   minimal_window --heartbeat   the same window with one small "o" whose colour changes every
//                                500 ms, as the journal writer's indicator does on the panel
//                                while nothing is written: the least a window that shows a
//                                heartbeat costs

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("minimal_window"));
    window.resize(816, 640);

    QLabel indicator(QStringLiteral("o"), &window);
    indicator.setGeometry(3, 0, 12, 14);
    QTimer beat;
    if (QCoreApplication::arguments().contains(QStringLiteral("--heartbeat"))) {
        QObject::connect(&beat, &QTimer::timeout, &indicator, [&indicator] {
            QPalette palette = indicator.palette();
            const bool blue = palette.color(QPalette::WindowText) == QColor(Qt::blue);
            palette.setColor(QPalette::WindowText, blue ? QColor(0x4169e1) : QColor(Qt::blue));
            indicator.setPalette(palette);
        });
        beat.start(500);
    } else {
        indicator.hide();
    }
    window.show();
    return app.exec();
}
