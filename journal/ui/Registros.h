#pragma once

#include <QPushButton>
#include <QTableView>
#include <QWidget>
#include <functional>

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
    // The clear prompt is created after this window, so it is reached through `prompt` only
    // when "Apagar" is pressed.
    TForm_Registros(JournalModel& journal, std::function<QString()> senha,
                    std::function<TForm_Senha_Apaga&()> prompt, QWidget* parent = nullptr);

    bool Apagar = false;

    // How the prompt is run; exec() by default. Tests replace it so that no modal loop starts.
    std::function<void(TForm_Senha_Apaga&)> runPrompt;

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
    std::function<QString()> senha_;
    std::function<TForm_Senha_Apaga&()> prompt_;
    int column_ = 0;  // the grid's current column, kept while no row is selected
};
