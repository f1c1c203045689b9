// The floor for bench/panel_cpu.sh: one plain Qt window shown on the same display as the panel,
// and nothing else, so that what the display server and Qt's event loop cost on their own can be
// told from what the panel adds.
//
//   minimal_window

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("minimal_window"));
    window.resize(816, 640);
    window.show();
    return app.exec();
}
