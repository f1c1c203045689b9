#pragma once

#include <QPushButton>
#include <QTableView>
#include <QWidget>

#include "journal/JournalModel.h"
#include "journal/ui/Form_senha_apagar.h"
#include "ui_Registros.h"

// The event-log window: the journal grid StringGrid1 and the buttons Button2 "Salvar" (export,
// then the file's full path told), Button1 "Apagar" (clear after the password) and Button3
// "Fechar". Created once, shown non-modal and hidden again. Its layout is Registros.ui, whose
// controls are public members under their component names.
class TForm_Registros : public QWidget, public Ui::TForm_Registros {
    Q_OBJECT

  public:
    // "Apagar" asks for `senha`, the access password as it stands at that moment, in `prompt`.
    TForm_Registros(JournalModel& journal, const QString& senha, TForm_Senha_Apaga& prompt,
                    QWidget* parent = nullptr);

    bool Apagar = false;
    // A read-only panel refuses "Apagar" before the password is asked.
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }

    void Button1Click();
    void Button2Click();
    void Button3Click();

    // Selects `row` in the current column and scrolls it into view; -1 (or any row outside the
    // grid) leaves no row selected.
    void selectRow(int row);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    JournalModel& journal_;
    const QString& senha_;
    TForm_Senha_Apaga& prompt_;
    int column_ = 0;  // the grid's current column, kept while no row is selected
    bool readOnly_ = false;
};
