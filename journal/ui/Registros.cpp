#include "journal/ui/Registros.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>

#include "journal/Export.h"
#include "registry/DataRoot.h"
#include "ui/Dialogs.h"
#include "ui/HouseStyle.h"

namespace {

QPushButton* button(QWidget* parent, const char* name, const QString& text, int x) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFont(house_style::verdana(16, true));
    b->setGeometry(x, 522, 120, 30);
    return b;
}

}  // namespace

TForm_Registros::TForm_Registros(JournalModel& journal, std::function<QString()> senha,
                                 std::function<TForm_Senha_Apaga&()> prompt, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint),
      StringGrid1(new QTableView(this)),
      Button1(button(this, "Button1", QStringLiteral("Apagar"), 322)),
      Button2(button(this, "Button2", QStringLiteral("Salvar"), 126)),
      Button3(button(this, "Button3", QStringLiteral("Fechar"), 518)),
      runPrompt([](TForm_Senha_Apaga& p) { p.exec(); }),
      journal_(journal),
      senha_(std::move(senha)),
      prompt_(std::move(prompt)) {
    setObjectName(QStringLiteral("Form_Registros"));
    setFixedSize(722, 568);
    setWindowTitle(journal_.caption());
    connect(&journal_, &JournalModel::captionChanged, this, &QWidget::setWindowTitle);

    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGeometry(0, 0, 722, 508);
    StringGrid1->setModel(&journal_);
    QFont arial(QStringLiteral("Arial"));
    StringGrid1->setFont(arial);
    StringGrid1->setAlternatingRowColors(true);
    StringGrid1->setShowGrid(true);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->verticalHeader()->hide();
    StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid1->verticalHeader()->setMinimumSectionSize(1);
    StringGrid1->verticalHeader()->setDefaultSectionSize(23);
    StringGrid1->horizontalHeader()->setVisible(true);
    StringGrid1->horizontalHeader()->setSectionsMovable(false);
    StringGrid1->horizontalHeader()->setHighlightSections(false);
    const int widths[JournalModel::kColumns] = {40, 72, 160, 78, 62, 105, 55, 128};
    for (int c = 0; c < JournalModel::kColumns; ++c)
        StringGrid1->setColumnWidth(c, widths[c]);

    connect(&journal_, &JournalModel::selectionRequested, this, &TForm_Registros::selectRow);
    connect(Button1, &QPushButton::clicked, this, &TForm_Registros::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm_Registros::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm_Registros::Button3Click);
}

void TForm_Registros::Button1Click() {
    TForm_Senha_Apaga& prompt = prompt_();
    prompt.Senha = senha_ ? senha_() : QString();
    prompt.move(geometry().center() - prompt.rect().center());
    runPrompt(prompt);
    Apagar = prompt.Confere;
    if (Apagar)
        journal_.ApagaRegistros();
}

void TForm_Registros::Button2Click() {
    try {
        SalvaRegistros(journal_, QStringLiteral("Salvo pelo botão SALVAR"),
                       DataRoot::exportFolder(), QDateTime::currentDateTime());
    } catch (const ExportError& e) {
        ShowMsg(e.message());
    }
}

void TForm_Registros::Button3Click() {
    close();
}

void TForm_Registros::selectRow(int row) {
    const QModelIndex current = StringGrid1->currentIndex();
    if (current.isValid())
        column_ = current.column();
    QItemSelectionModel* selection = StringGrid1->selectionModel();
    if (row < 0 || row >= JournalModel::kRows) {
        selection->clear();
        return;
    }
    const QModelIndex target = journal_.index(row, column_);
    if (!current.isValid() || current.row() != row || !selection->isRowSelected(row))
        selection->setCurrentIndex(target,
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    StringGrid1->scrollTo(target);
}

void TForm_Registros::showEvent(QShowEvent* event) {
    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QWidget::showEvent(event);
    activateWindow();
    StringGrid1->setFocus();
    selectRow(journal_.Num_evento() - 2);
}
