#pragma once

#include <QAbstractTableModel>
#include <QMutex>
#include <QString>
#include <array>
#include <deque>
#include <optional>
#include <vector>

// One journal row: Indice, Evento, Estado, Data, Hora, IP, Ns, Obs.
using JournalRow = std::array<QString, 8>;

// The Ns field of a row that concerns no device's serial number.
inline QString noSerialText() {
    return QStringLiteral("- - - - -");
}

// A row appended to the journal and not yet stored in the history, with its place in the order of
// appends and the moment of its append.
struct HistoryEvent {
    quint64 sequence = 0;
    qint64 msecsSinceEpoch = 0;
    JournalRow row;
};

// A consistent picture of the journal for the persistence thread: the flag, the change count
// and, when a write is asked for, the used rows (from row 0 up to the first empty Indice, at most
// 500) with the slot of the next append that goes with them, and every row appended since the
// last stored write (for the history, also those the ring has overwritten since), all read under
// the same lock.
struct JournalSnapshot {
    std::vector<JournalRow> rows;
    std::vector<HistoryEvent> newEvents;
    int Num_evento = 1;
    bool SemaforoVerde = false;
    quint64 changes = 0;
};

// The event journal: a ring of 500 slots in a grid of 501 rows by 8 text columns. It is both the
// journal's store and the model of the event-log grid. Appends and the clear run on the
// user-interface thread; the persistence thread reads snapshots and completes writes. Everything
// shared sits behind one mutex.
class JournalModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    static constexpr int kRows = 501;
    static constexpr int kSlots = 500;
    static constexpr int kColumns = 8;
    // Appends kept for the history while writes fail; beyond it the oldest are let go.
    static constexpr std::size_t kMaxUnstored = 50'000;

    explicit JournalModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The host text of the TCP client, written into the column "IP" of every later append.
    // User-interface thread only, like the append.
    void setHost(const QString& host);

    // Appends one row at slot Num_evento and advances the ring. User-interface thread only.
    void RegistraEvento(const QString& Evento, const QString& Estado, const QString& Ns);
    // Empties all 501 rows, Num_evento := 1, and asks for a write.
    void ApagaRegistros();

    int Num_evento() const;
    // The stored counter. A value outside 1..500 (a counter that could not be read is given as
    // 0) continues right after the newest stored row, as after a crash; one past the first
    // empty slot (which would leave a gap that no reader walks past) starts at the first free
    // slot instead.
    void setNum_evento(int value);

    bool SemaforoVerde() const;
    // true asks for a write that covers everything journalled so far (appends, clear, exit);
    // false withdraws the request (registry reset).
    void setSemaforoVerde(bool value);

    QString caption() const;
    QString cell(int row, int column) const;

    // Replaces the whole grid with the given rows from row 0 (at most 500), as the start-up load
    // does, and judges the value last given to setNum_evento against them. `newest`, when given,
    // is the newest row the history holds: when the ring holds it at its slot, that is the
    // newest stored row; otherwise the newest is the row with the highest Indice, the later one
    // in the rows' order when several share it.
    void loadRows(const std::vector<JournalRow>& rows,
                  const std::optional<JournalRow>& newest = std::nullopt);

    // The used rows, from row 0 up to the first empty Indice.
    std::vector<JournalRow> usedRows() const;

    // Persistence thread side.
    JournalSnapshot snapshot() const;
    quint64 changeCount() const;
    // A write of the snapshot with the given change count has been committed, with the history
    // rows up to the sequence `storedThrough`: clears the flag unless the journal changed since,
    // forgets the rows the history now holds, and asks for the selection of the next slot.
    void completeWrite(quint64 changes, quint64 storedThrough = 0);

  signals:
    void captionChanged(const QString& caption);
    // The grid row to select (-1: none). Emitted from the thread that changed the journal; a
    // receiver on the user-interface thread gets it queued when that is the persistence thread.
    void selectionRequested(int row);

  private:
    int usedCountLocked() const;
    int normalisedLocked(int value) const;
    void setCaption(const QString& caption);

    mutable QMutex mutex_;
    std::array<JournalRow, kRows> rows_;
    int numEvento_ = 1;
    int requestedStart_ = 1;  // the last value given to setNum_evento, judged again at the load
    int newestSlot_ = -1;     // of the newest loaded row; -1 without one
    bool semaforoVerde_ = false;
    quint64 changes_ = 0;
    std::deque<HistoryEvent> unstored_;  // appended, not yet in the history
    quint64 sequence_ = 0;               // of the last append
    QString caption_;
    QString host_;
};
