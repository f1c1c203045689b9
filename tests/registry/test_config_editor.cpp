/*
 * Checks the ConfigEditor widget as built: each line edit's name, geometry and length cap; each
 * label's caption, alignment, bold 14-point Verdana font and fit; the 18-point fields; the
 * 33-entry channel selector; the check boxes kept out of tab focus; and the button bar's four
 * buttons. It ends by narrowing the window and letting the layout run, then checks that the last
 * button still fits.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <initializer_list>

#include "registry/ui/ConfigEditor.h"
#include "tests/support/LayoutChecks.h"

TEST(ConfigEditorWidget, ControlsCarryTheirNamesLimitsAndCaptions) {
    ConfigEditor editor;
    // Geometries are compared exactly, so moving or resizing any field means updating this table.
    const struct {
        const char* name;
        QRect rect;
        int maxLength;
    } edits[] = {{"Edit1", {206, 29, 300, 32}, 20},  {"Edit2", {206, 69, 188, 32}, 32},
                 {"Edit6", {410, 69, 97, 32}, 6},    {"Edit3", {206, 109, 100, 32}, 5},
                 {"Edit4", {206, 195, 300, 32}, 22}, {"Edit5", {434, 235, 72, 32}, 4}};
    for (const auto& e : edits) {
        auto* field = editor.findChild<QLineEdit*>(e.name);
        // Stops at the first missing field so the lines below never dereference null.
        ASSERT_NE(field, nullptr) << e.name;
        EXPECT_EQ(field->geometry(), e.rect) << e.name;
        EXPECT_EQ(field->maxLength(), e.maxLength) << e.name;
    }
    const struct {
        const char* name;
        const char* caption;
    } labels[] = {{"Label7", "Local:"},     {"Label8", "IP / Dom - Porta:"},
                  {"Label9", "Ns Módulo:"}, {"LabelSel", "Selecione E/S:"},
                  {"LabelNome", "Nome:"},   {"LabelTempo", "Tempo:"},
                  {"Labelms", "ms"}};
    for (const auto& l : labels) {
        auto* label = editor.findChild<QLabel*>(l.name);
        ASSERT_NE(label, nullptr) << l.name;
        // The captions hold non-ASCII letters (ó, í), so they are read as UTF-8.
        EXPECT_EQ(label->text(), QString::fromUtf8(l.caption));
        // Each caption ends where its field begins.
        EXPECT_EQ(label->alignment(), Qt::AlignRight | Qt::AlignVCenter) << l.name;
        expectFont(label, "Verdana", 14, true);
        expectCaptionFits(label);
    }
    for (const QWidget* field : std::initializer_list<const QWidget*>{
             editor.Edit1, editor.Edit2, editor.Edit6, editor.Edit3, editor.ComboBox1, editor.Edit4,
             editor.Edit5, editor.ChkPulsoNF, editor.ChkSom})
        expectFont(field, "Verdana", 18, false);
    EXPECT_EQ(editor.Edit5->alignment(), Qt::AlignCenter);
    EXPECT_EQ(editor.ChkSom->text(), "Som");
    expectCaptionFits(editor.ChkSom);
    // The box shows either caption at run time, so each is set in turn and must fit.
    for (const char* caption : {"Pulso", "NF"}) {
        editor.ChkPulsoNF->setText(caption);
        expectCaptionFits(editor.ChkPulsoNF);
    }
    // Index 0 is the blank entry, 1–16 are the inputs and 17–32 the outputs, so output n sits at
    // 16 + n (output 1 at 17).
    ASSERT_EQ(editor.ComboBox1->count(), 33);
    EXPECT_EQ(editor.ComboBox1->itemText(0), " ");
    EXPECT_EQ(editor.ComboBox1->itemText(1), "Entrada 01");
    EXPECT_EQ(editor.ComboBox1->itemText(16), "Entrada 16");
    EXPECT_EQ(editor.ComboBox1->itemText(17), "Saída 01");
    EXPECT_EQ(editor.ComboBox1->itemText(32), "Saída 16");
    for (QCheckBox* box : {editor.ChkPulsoNF, editor.ChkSom})
        EXPECT_FALSE(box->focusPolicy() & Qt::TabFocus) << box->objectName().toStdString();

    // Shown so that the bar's layout has placed the buttons before their x positions are compared.
    editor.show();
    const struct {
        QPushButton* button;
        const char* name;
        const char* caption;
    } buttons[] = {{editor.BtApagarLocal, "BtApagarLocal", "APAGAR LOCAL"},
                   {editor.BtInserirNovo, "BtInserirNovo", "INSERIR NOVO"},
                   {editor.BtGravarNovo, "BtGravarNovo", "GRAVAR NOVO"},
                   {editor.BtGravarValor, "BtGravarValor", "GRAVAR VALOR"}};
    // Starts below any x, so the first button passes whatever its position.
    int left = -1;
    for (const auto& b : buttons) {
        EXPECT_EQ(b.button->objectName(), b.name);
        EXPECT_EQ(b.button->text(), b.caption);
        EXPECT_EQ(b.button->size(), QSize(215, 36)) << b.name;
        expectFont(b.button, "Verdana", 14, true);
        EXPECT_FALSE(b.button->icon().isNull());
        EXPECT_GT(b.button->x(), left);  // left to right in the order given
        left = b.button->x();
    }
    // 42 high with its top at 341 − 42 = 299, the bar ends at y = 341, the height the window keeps
    // when it is resized below.
    EXPECT_EQ(editor.ButtonBar->geometry(), QRect(0, 341 - 42, 865, 42));

    // Narrowed to the configuration width, the whole bar still fits in the window.
    editor.resize(615, 341);
    // Lets the pending layout work from the resize run before geometry is read.
    QCoreApplication::processEvents();
    EXPECT_LE(editor.BtGravarValor->geometry().right(), 615);
    // The button shrinks from its 215-pixel width, but not below 140.
    EXPECT_GE(editor.BtGravarValor->width(), 140);
}
