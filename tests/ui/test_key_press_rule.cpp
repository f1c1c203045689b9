#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "ui/KeyPressRule.h"

namespace {

void sendKey(QWidget* to, QEvent::Type type, Qt::Key key, bool repeated) {
    QKeyEvent event(type, key, Qt::NoModifier, QString(), repeated);
    QApplication::sendEvent(to, &event);
}

// A box that comes up while Enter is held (the held Enter confirmed the window under it) is
// not answered by the key's repeats; a fresh press answers it.
TEST(KeyPressRule, ABoxIgnoresTheRepeatsOfAKeyPressedBeforeIt) {
    QMessageBox box(QMessageBox::Information, "QUIV-16E", "Senha INCORRETA !", QMessageBox::Ok);
    new KeyPressRule(box);
    box.show();
    QWidget* focused = box.focusWidget() ? box.focusWidget() : &box;
    for (int repeat = 0; repeat < 3; ++repeat) {
        sendKey(focused, QEvent::KeyRelease, Qt::Key_Return, true);
        sendKey(focused, QEvent::KeyPress, Qt::Key_Return, true);
    }
    sendKey(focused, QEvent::KeyRelease, Qt::Key_Return, false);
    EXPECT_TRUE(box.isVisible());
    QTest::keyClick(focused, Qt::Key_Return);
    EXPECT_FALSE(box.isVisible());
}

// A release counts only in the widget that saw the press: in another widget of the window, or
// with no press at all (it closed a box above), it never arrives.
TEST(KeyPressRule, AReleaseReachesOnlyTheWidgetThatSawThePress) {
    struct Entry : QLineEdit {
        QList<int> released;
        void keyReleaseEvent(QKeyEvent* event) override { released << event->key(); }
    };
    QWidget window;
    auto* first = new Entry;
    auto* second = new Entry;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(first);
    layout->addWidget(second);
    new KeyPressRule(window);
    window.show();

    QTest::keyRelease(first, Qt::Key_Return);  // its press closed a box
    QTest::keyPress(first, Qt::Key_A);
    QTest::keyRelease(second, Qt::Key_A);  // the focus moved between press and release
    EXPECT_TRUE(first->released.isEmpty());
    EXPECT_TRUE(second->released.isEmpty());

    QTest::keyClick(second, Qt::Key_Return);
    EXPECT_EQ(second->released, QList<int>{Qt::Key_Return});
    // Once: a second release of the same press does not come through.
    QTest::keyRelease(second, Qt::Key_Return);
    EXPECT_EQ(second->released.size(), 1);
}

}  // namespace
