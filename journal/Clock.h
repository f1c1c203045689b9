#pragma once

#include <QDateTime>
#include <QString>

// The journal's clock texts: the locale's short date and its long time without the time-zone
// name (14:05:33). Every row and every reader of the journal's date and time goes through here.
namespace Clock {

struct Stamp {
    QString date;                // "Data" column
    QString time;                // "Hora" column
    qint64 msecsSinceEpoch = 0;  // the reading itself, for the history's moment
};

QString dateText(const QDate& date);
QString timeText(const QTime& time);
Stamp stamp(const QDateTime& when);

// The current reading. The texts only change once a second, so they are formatted once per
// second and per thread; a burst of appends then costs a clock read each.
Stamp now();

}  // namespace Clock
