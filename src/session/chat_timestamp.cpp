#include "session/chat_timestamp.h"

#include <QLocale>

namespace parvel {

QString Chat_Timestamp(bool enabled, QTime time, const QString& amText, const QString& pmText) {
    if (!enabled)
        return {};
    const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    const QString clock = QStringLiteral("%1:%2%3")
                              .arg(hour)
                              .arg(time.minute(), 2, 10, QLatin1Char('0'))
                              .arg(time.hour() < 12 ? amText : pmText);
    return QStringLiteral("\x03"
                          "15[\x03"
                          "11") +
           clock +
           QStringLiteral("\x03"
                          "15] ");
}

QString Chat_Timestamp(bool enabled) {
    const QLocale locale = QLocale::system();
    return Chat_Timestamp(enabled, QTime::currentTime(), locale.amText(), locale.pmText());
}

} // namespace parvel
