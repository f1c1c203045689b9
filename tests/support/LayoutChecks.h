#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QWidget>

// No two of these sibling controls cover each other, and each lies wholly inside `area` (their
// parent's rectangle).
inline void expectApart(const QList<QWidget*>& controls, const QRect& area) {
    for (qsizetype i = 0; i < controls.size(); ++i) {
        const QWidget* control = controls[i];
        const std::string name = control->objectName().toStdString();
        EXPECT_TRUE(area.contains(control->geometry())) << name << " leaves the window";
        for (qsizetype j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(control->geometry().intersects(controls[j]->geometry()))
                << name << " covers " << controls[j]->objectName().toStdString();
    }
}

// A one-line caption (of a label that does not wrap, or of a button or check box) is not cut.
// For a check box or radio button the indicator takes its share of the width too.
// Measured where the test platform has the house fonts: Qt's offscreen platform on Windows reads
// fonts only from a folder Qt does not ship, and draws every glyph as a box of the font's size.
inline void expectCaptionFits(const QWidget* control) {
#ifdef Q_OS_WIN
    Q_UNUSED(control);
    return;
#endif
    const std::string name = control->objectName().toStdString();
    QString caption;
    if (const auto* label = qobject_cast<const QLabel*>(control); label && !label->wordWrap())
        caption = label->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        caption = button->text();
    if (caption.isEmpty())
        return;
    const QFontMetrics metrics(control->font());
    int room = control->width();
    if (!qobject_cast<const QPushButton*>(control) && qobject_cast<const QAbstractButton*>(control))
        room -= control->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, control) +
                control->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, control);
    EXPECT_LE(metrics.horizontalAdvance(caption), room)
        << name << " cuts \"" << caption.toStdString() << '"';
}

// Every word of a wrapping label's text fits the label's width, so wrapping never cuts a word.
// Measured where the test platform has the house fonts, as expectCaptionFits says.
inline void expectWordsFit(const QWidget* control, const QString& text) {
#ifdef Q_OS_WIN
    Q_UNUSED(control);
    Q_UNUSED(text);
    return;
#endif
    const QFontMetrics metrics(control->font());
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts))
        EXPECT_LE(metrics.horizontalAdvance(word), control->contentsRect().width())
            << control->objectName().toStdString() << " cuts \"" << word.toStdString() << '"';
}

// What the operator sees of a fixed window: every control lies wholly inside the window, no two
// controls cover each other, and every one-line caption fits its control.
inline void expectReadableLayout(const QWidget& window) {
    QList<QWidget*> controls;
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && !child->isHidden())
            controls.append(child);
    }
    expectApart(controls, window.rect());
    for (const QWidget* control : controls)
        expectCaptionFits(control);
}

// The house fonts are given in pixels.
inline void expectFont(const QWidget* widget, const char* family, int pixels, bool bold) {
    const std::string name = widget->objectName().toStdString();
    EXPECT_EQ(widget->font().family(), QLatin1String(family)) << name;
    EXPECT_EQ(widget->font().pixelSize(), pixels) << name;
    EXPECT_EQ(widget->font().bold(), bold) << name;
}
