/*
 * A fixed grid of journal rows whose Indice column numbers the slots from 1. RegistraEvento writes
 * the slot numEvento_ points at, advances it with wrap-around, and queues a sequenced copy in
 * unstored_. A writer takes snapshot() and, once stored, hands its change count and last sequence
 * back to completeWrite. The mutex guards rows, counter, flag and queue, and signals are emitted
 * only after it is released. loadRows restores stored rows and works out the newest slot, which
 * normalisedLocked uses to place the counter.
 */
#include "journal/JournalModel.h"

#include <QMutexLocker>

#include "journal/Clock.h"

namespace {

const QString kCaption = QStringLiteral("Registro de Eventos");

QString captionFor(int indice) {
    return kCaption + QStringLiteral(" : ") + QString::number(indice);
}

}  // namespace

JournalModel::JournalModel(QObject* parent) : QAbstractTableModel(parent), caption_(kCaption) {}

int JournalModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kRows;
}

int JournalModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant JournalModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return cell(index.row(), index.column());
}

QVariant JournalModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const std::array<QString, kColumns> headers{"Indice", "Evento", "Estado", "Data",
                                                       "Hora",   "IP",     "Ns",     "Obs"};
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < kColumns ? QVariant(headers[section]) : QVariant();
    return section + 1;
}

Qt::ItemFlags JournalModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void JournalModel::setHost(const QString& host) {
    host_ = host;
}

void JournalModel::RegistraEvento(const QString& Evento, const QString& Estado, const QString& Ns) {
    const Clock::Stamp clock = Clock::now();
    // Read outside the lock: it belongs to the user-interface thread, as the append does.
    const QString host = host_;
    int written;
    int next;
    {
        QMutexLocker lock(&mutex_);
        written = numEvento_;
        JournalRow& row = rows_[written - 1];
        row = {
            QString::number(written), Evento, Estado, clock.date, clock.time, host, Ns, QString()};
        // Keeps the queue at kMaxUnstored entries at most by dropping the oldest unstored event.
        if (unstored_.size() >= kMaxUnstored)
            unstored_.pop_front();
        unstored_.push_back({++sequence_, clock.msecsSinceEpoch, row});
        // Writing slot kRows-1 sends the counter back to 1, so appends never reach the grid's last
        // row.
        next = written + 1 > kRows - 1 ? 1 : written + 1;
        numEvento_ = next;
        // Raising the flag and counting a change tells the writer there is something new, even one
        // already mid-write.
        semaforoVerde_ = true;
        ++changes_;
    }
    emit dataChanged(index(written - 1, 0), index(written - 1, kColumns - 1));
    setCaption(captionFor(written));
    // The row index of the slot just written, except after a wrap, where next is 1 and this gives
    // -1.
    emit selectionRequested(next - 2);
}

void JournalModel::ApagaRegistros() {
    {
        QMutexLocker lock(&mutex_);
        for (JournalRow& row : rows_)
            row.fill(QString());
        numEvento_ = 1;
        semaforoVerde_ = true;
        ++changes_;
    }
    emit dataChanged(index(0, 0), index(kRows - 1, kColumns - 1));
    setCaption(captionFor(1));
}

int JournalModel::Num_evento() const {
    QMutexLocker lock(&mutex_);
    return numEvento_;
}

void JournalModel::setNum_evento(int value) {
    QMutexLocker lock(&mutex_);
    requestedStart_ = value;
    numEvento_ = normalisedLocked(value);
}

bool JournalModel::SemaforoVerde() const {
    QMutexLocker lock(&mutex_);
    return semaforoVerde_;
}

void JournalModel::setSemaforoVerde(bool value) {
    QMutexLocker lock(&mutex_);
    semaforoVerde_ = value;
    // Counting the request as a change makes a write already under way leave the flag raised,
    // so whoever raised it waits for a write that started after it.
    if (value)
        ++changes_;
}

QString JournalModel::caption() const {
    QMutexLocker lock(&mutex_);
    return caption_;
}

QString JournalModel::cell(int row, int column) const {
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns)
        return {};
    QMutexLocker lock(&mutex_);
    return rows_[row][column];
}

void JournalModel::loadRows(const std::vector<JournalRow>& rows,
                            const std::optional<JournalRow>& newest) {
    beginResetModel();
    {
        QMutexLocker lock(&mutex_);
        for (int i = 0; i < kRows; ++i) {
            if (i < kSlots && i < static_cast<int>(rows.size()))
                rows_[i] = rows[i];
            else
                rows_[i].fill(QString());
        }
        newestSlot_ = -1;
        const int used = usedCountLocked();
        const int historySlot = newest ? (*newest)[0].toInt() - 1 : -1;
        // The newest stored row is trusted only if its Indice points inside the used slots and the
        // row there matches it exactly. Otherwise the highest numeric Indice wins, and ties go to
        // the later slot.
        if (historySlot >= 0 && historySlot < used && rows_[historySlot] == *newest) {
            newestSlot_ = historySlot;
        } else {
            qint64 highest = 0;
            for (int i = 0; i < used; ++i) {
                bool isNumber = false;
                const qint64 indice = rows_[i][0].toLongLong(&isNumber);
                if (isNumber && (newestSlot_ < 0 || indice >= highest)) {
                    highest = indice;
                    newestSlot_ = i;
                }
            }
        }
        // The stored counter is usually set before the rows arrive; judge it against them now.
        numEvento_ = normalisedLocked(requestedStart_);
    }
    endResetModel();
}

std::vector<JournalRow> JournalModel::usedRows() const {
    QMutexLocker lock(&mutex_);
    return {rows_.begin(), rows_.begin() + usedCountLocked()};
}

JournalSnapshot JournalModel::snapshot() const {
    QMutexLocker lock(&mutex_);
    JournalSnapshot snap;
    // The idle turns of the writer only look at the flag: no copy of the rows, and the lock the
    // grid and the appends share is held for a moment.
    if (semaforoVerde_) {
        // Rows and queued events are copied only when a write is due.
        snap.rows.assign(rows_.begin(), rows_.begin() + usedCountLocked());
        snap.newEvents.assign(unstored_.begin(), unstored_.end());
    }
    snap.Num_evento = numEvento_;
    snap.SemaforoVerde = semaforoVerde_;
    snap.changes = changes_;
    return snap;
}

quint64 JournalModel::changeCount() const {
    QMutexLocker lock(&mutex_);
    return changes_;
}

void JournalModel::completeWrite(quint64 changes, quint64 storedThrough) {
    int next;
    {
        QMutexLocker lock(&mutex_);
        // Events up to storedThrough are known stored; later appends stay queued for the next
        // write.
        while (!unstored_.empty() && unstored_.front().sequence <= storedThrough)
            unstored_.pop_front();
        // The flag drops only if nothing changed since the snapshot that was written; otherwise a
        // further write is still owed.
        if (changes_ == changes)
            semaforoVerde_ = false;
        next = numEvento_;
    }
    emit selectionRequested(next - 1);
}

int JournalModel::usedCountLocked() const {
    int used = 0;
    // Counts leading slots with a non-empty Indice, stopping at the first empty one.
    while (used < kSlots && !rows_[used][0].isEmpty())
        ++used;
    return used;
}

int JournalModel::normalisedLocked(int value) const {
    if (value < 1 || value > kSlots)
        value = newestSlot_ < 0 ? 1 : (newestSlot_ + 1) % kSlots + 1;
    const int firstFree = usedCountLocked() + 1;
    // Never past the first free slot: with 3 used rows, 7 becomes 4.
    return value > firstFree ? firstFree : value;
}

void JournalModel::setCaption(const QString& caption) {
    {
        QMutexLocker lock(&mutex_);
        // An unchanged caption emits nothing.
        if (caption_ == caption)
            return;
        caption_ = caption;
    }
    emit captionChanged(caption);
}
