/*
 * The journal window shows the JournalModel in StringGrid1 and follows the model's caption and
 * selection requests. Its buttons clear the journal (Button1), export it (Button2) and close the
 * window (Button3). Clearing is refused in read-only mode. Otherwise it opens the shared password
 * prompt, whose accepted() signal, not Button1Click, decides later whether ApagaRegistros runs.
 */
#include "journal/ui/Registros.h"

#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>

#include "journal/Export.h"
#include "registry/DataRoot.h"
#include "ui/Centring.h"
#include "ui/Dialogs.h"
#include "ui/ReadOnly.h"

TForm_Registros::TForm_Registros(JournalModel& journal, const QString& senha,
                                 TForm_Senha_Apaga& prompt, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint),
      journal_(journal),
      senha_(senha),
      prompt_(prompt) {
    setupUi(this);
    // The button fonts are given by style sheet, in pixels; polishing now makes them the
    // buttons' own.
    ensurePolished();

    // A journal restored at start already carries its count in the caption.
    setWindowTitle(journal_.caption());
    connect(&journal_, &JournalModel::captionChanged, this, &QWidget::setWindowTitle);

    StringGrid1->setModel(&journal_);
    // Fixed row heights: rows cannot be resized by the operator.
    StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid1->horizontalHeader()->setSectionsMovable(false);
    // Widths in pixels, one per column in the row's order, from Indice to Obs.
    const int widths[JournalModel::kColumns] = {40, 72, 160, 78, 62, 105, 55, 128};
    for (int c = 0; c < JournalModel::kColumns; ++c)
        StringGrid1->setColumnWidth(c, widths[c]);

    connect(&journal_, &JournalModel::selectionRequested, this, &TForm_Registros::selectRow);
    connect(Button1, &QPushButton::clicked, this, &TForm_Registros::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm_Registros::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm_Registros::Button3Click);
    // The prompt is left only through "Ok" or Enter, which set whether the password matched.
    connect(&prompt_, &QDialog::accepted, this, [this] {
        // Apagar holds the outcome of the latest prompt and is set again on each acceptance; the
        // journal is cleared only when the password matched.
        Apagar = prompt_.matched;
        if (Apagar)
            journal_.ApagaRegistros();
    });
}

void TForm_Registros::Button1Click() {
    if (readOnly_) {
        ShowMsg(read_only::clearRefused());
        return;
    }
    prompt_.Senha = senha_;
    // The prompt is centred on this window's frame.
    prompt_.move(centredIn(geometry(), prompt_.size()));
    prompt_.ask();  // its answer comes back through accepted()
}

void TForm_Registros::Button2Click() {
    dialogs::guarded([this] {
        const QString path = SalvaRegistros(journal_, QStringLiteral("Salvo pelo botão SALVAR"),
                                            DataRoot::exportFolder(), QDateTime::currentDateTime());
        // Two exports of one minute have different names; the operator learns which one this is.
        ShowMsg(QStringLiteral("Registro de eventos salvo no arquivo %1")
                    .arg(QDir::toNativeSeparators(path)));
    });
}

void TForm_Registros::Button3Click() {
    close();
}

void TForm_Registros::selectRow(int row) {
    const QModelIndex current = StringGrid1->currentIndex();
    // The column of the current cell is remembered, so a selection that moves to a new row keeps
    // the operator's column.
    if (current.isValid())
        column_ = current.column();
    QItemSelectionModel* selection = StringGrid1->selectionModel();
    // A row of -1, or any row outside the grid, only clears the selection.
    if (row < 0 || row >= JournalModel::kRows) {
        selection->clear();
        return;
    }
    const QModelIndex target = journal_.index(row, column_);
    // When the row is already current and selected, the selection is left untouched; the scroll
    // below happens either way.
    if (!current.isValid() || current.row() != row || !selection->isRowSelected(row))
        selection->setCurrentIndex(target,
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    StringGrid1->scrollTo(target);
}

void TForm_Registros::showEvent(QShowEvent* event) {
    // The window is centred on the screen it is on, or on the primary screen when it has none.
    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        move(centredIn(screen->availableGeometry(), size()));
    QWidget::showEvent(event);
    activateWindow();
    // Focus goes to the grid so the keyboard moves through the rows at once.
    StringGrid1->setFocus();
    // Example: a Num_evento of 12 selects grid row 10; a Num_evento of 1, as after a clear, gives
    // -1 and clears the selection.
    selectRow(journal_.Num_evento() - 2);
}
