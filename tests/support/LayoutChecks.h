#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QWidget>

// What the operator sees of a fixed window: every control lies wholly inside the window, no two
// controls cover each other, and every one-line caption fits its control.
inline void expectReadableLayout(const QWidget& window) {
    QList<QWidget*> controls;
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && !child->isHidden())
            controls.append(child);
    }
    for (qsizetype i = 0; i < controls.size(); ++i) {
        const QWidget* control = controls[i];
        const std::string name = control->objectName().toStdString();
        EXPECT_TRUE(window.rect().contains(control->geometry())) << name << " leaves the window";
        for (qsizetype j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(control->geometry().intersects(controls[j]->geometry()))
                << name << " covers " << controls[j]->objectName().toStdString();

        QString caption;
        if (const auto* label = qobject_cast<const QLabel*>(control); label && !label->wordWrap())
            caption = label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(control))
            caption = button->text();
        if (!caption.isEmpty()) {
            const QFontMetrics metrics(control->font());
            EXPECT_LE(metrics.horizontalAdvance(caption), control->width())
                << name << " cuts \"" << caption.toStdString() << '"';
        }
    }
}

// The house fonts are given in pixels.
inline void expectFont(const QWidget* widget, const char* family, int pixels, bool bold) {
    const std::string name = widget->objectName().toStdString();
    EXPECT_EQ(widget->font().family(), QLatin1String(family)) << name;
    EXPECT_EQ(widget->font().pixelSize(), pixels) << name;
    EXPECT_EQ(widget->font().bold(), bold) << name;
}
