#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>

// The main of the logic tests: an event loop without any widget application, so a logic
// library that reached for a window would fail here.
int main(int argc, char** argv) {
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
