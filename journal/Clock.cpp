/*
 * Formats the journal's date and time texts with the current locale, dropping any time-zone field
 * from the long time format. now() formats its texts only when the whole second changes, per
 * thread, and stamps each reading with its own milliseconds.
 */
#include "journal/Clock.h"

#include <QLocale>
#include <chrono>

namespace Clock {

namespace {

// The locale's long time format minus its time-zone field ("t", "tt", ...) and the blanks that
// separate it from the rest; quoted literal text is kept as it is.
QString longTimeWithoutZone(const QLocale& locale) {
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'\'') {
            quoted = !quoted;
            result += c;
        } else if (!quoted && c == u't') {
            while (!result.isEmpty() && result.back().isSpace())
                result.chop(1);
            while (i + 1 < format.size() && format.at(i + 1) == u't')
                ++i;
        } else {
            result += c;
        }
    }
    // Trimming clears the blank left behind when the zone came first, as in "t HH:mm:ss".
    return result.trimmed();
}

}  // namespace

QString dateText(const QDate& date) {
    return QLocale().toString(date, QLocale::ShortFormat);
}

QString timeText(const QTime& time) {
    const QLocale locale;
    return locale.toString(time, longTimeWithoutZone(locale));
}

Stamp stamp(const QDateTime& when) {
    return {dateText(when.date()), timeText(when.time()), when.toMSecsSinceEpoch()};
}

Stamp now() {
    struct Cache {
        std::chrono::system_clock::rep second = -1;
        Stamp texts;
    };
    thread_local Cache cache;
    const auto msecs = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    // Floors rather than truncates before the epoch: -1500 ms gives -1 - 1 = -2, the second that
    // holds it.
    const auto second = msecs / 1000 - (msecs % 1000 < 0 ? 1 : 0);
    if (second != cache.second) {
        cache.texts = stamp(QDateTime::fromSecsSinceEpoch(second));
        cache.second = second;
    }
    // The cached texts are shared, but the milliseconds are this reading's own.
    Stamp reading = cache.texts;
    reading.msecsSinceEpoch = msecs;
    return reading;
}

}  // namespace Clock
