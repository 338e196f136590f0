#include "servers/format_duration.h"

namespace parvel {

namespace {

QString num(qint64 v, bool pad) {
    return pad ? QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')) : QString::number(v);
}

} // namespace

QString Format_Duration(qint32 seconds, const QString& format, bool plain) {
    const qint64 n = seconds;
    const qint64 s = n % 60, t = n / 60;
    const qint64 m = t % 60, u = t / 60;
    const qint64 h = u % 24, d = u / 24;
    const QString f = format.toLower();
    const bool pad = !plain;
    if (f == QLatin1String("dhms") || (f == QLatin1String("alt_dhms") && plain))
        return QStringLiteral("%1d:%2h:%3m:%4s")
            .arg(QString::number(d), num(h, pad), num(m, pad), num(s, pad));
    if (f == QLatin1String("alt_dhms"))
        return QStringLiteral("%1:%2:%3:%4")
            .arg(QString::number(d), num(h, true), num(m, true), num(s, true));
    if (f == QLatin1String("hms"))
        return QStringLiteral("%1h:%2m:%3s").arg(h).arg(m).arg(s);
    if (f == QLatin1String("ms"))
        return QStringLiteral("%1m:%2s").arg(num(m, pad), num(s, pad));
    if (f == QLatin1String("dhm")) {
        const qint64 v = n / 60;
        return QStringLiteral("%1d:%2h:%3m").arg(v / 24).arg(v % 24).arg(n % 60);
    }
    return QString();
}

} // namespace parvel
