#pragma once

#include <QPushButton>
#include <QTableView>
#include <QWidget>
#include <memory>

#include "journal/JournalModel.h"
#include "journal/ui/Form_senha_apagar.h"

namespace Ui {
class TForm_Registros;
}

// The event-log window: the journal grid and the buttons "Salvar" (export, then the file's full
// path told), "Apagar" (clear after the password) and "Fechar". Created once, shown non-modal and
// hidden again. Its layout is Registros.ui.
class TForm_Registros : public QWidget {
    Q_OBJECT

  public:
    // "Apagar" asks for `senha`, the access password as it stands at that moment, in `prompt`.
    TForm_Registros(JournalModel& journal, const QString& senha, TForm_Senha_Apaga& prompt,
                    QWidget* parent = nullptr);
    ~TForm_Registros() override;

    QTableView* StringGrid1;
    QPushButton* Button1;  // "Apagar"
    QPushButton* Button2;  // "Salvar"
    QPushButton* Button3;  // "Fechar"
    bool Apagar = false;

    void Button1Click();
    void Button2Click();
    void Button3Click();

    // Selects `row` in the current column and scrolls it into view; -1 (or any row outside the
    // grid) leaves no row selected.
    void selectRow(int row);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    std::unique_ptr<Ui::TForm_Registros> ui_;
    JournalModel& journal_;
    const QString& senha_;
    TForm_Senha_Apaga& prompt_;
    int column_ = 0;  // the grid's current column, kept while no row is selected
};
