#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>

// One QCoreApplication for every test of a program whose code has no windows: the link, the
// journal ring, the frames. Linking this main instead of the widget one shows that the code
// under test runs without a widget application.
int main(int argc, char** argv) {
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
