#pragma once

#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

// The keys both tools print for the same facts, written out once: quiv16e-db and quiv16e-ctl
// are held to this one table, so a key spelt differently in one of them fails here.
namespace json_keys {

inline const QStringList kSite{"position", "name", "host", "port", "serial"};
inline const QStringList kInput{"channel", "name", "normally_closed", "sound"};
inline const QStringList kOutput{"channel", "name", "pulse", "pulse_ms"};

inline QStringList sorted(QStringList keys) {
    std::sort(keys.begin(), keys.end());
    return keys;
}

inline QStringList keysOf(const QJsonObject& o) {
    return sorted(o.keys());
}

// ISO 8601 with the offset from UTC: "2026-12-13T07:05:33.544+00:00".
inline bool isTimestamp(const QString& text) {
    static const QRegularExpression iso(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(\\.\\d{3})?[+-]\\d\\d:\\d\\d$"));
    return iso.match(text).hasMatch();
}

}  // namespace json_keys
