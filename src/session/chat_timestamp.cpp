#include "session/chat_timestamp.h"

#include <QElapsedTimer>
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
    if (!enabled)
        return {};
    const QLocale locale = QLocale::system();
    return Chat_Timestamp(true, QTime::currentTime(), locale.amText(), locale.pmText());
}

namespace {

qint64 steadyNowMs() {
    static QElapsedTimer since;
    if (!since.isValid())
        since.start();
    return since.elapsed();
}

} // namespace

ChatStamp::ChatStamp() : ChatStamp(Clock{steadyNowMs, [] { return Chat_Timestamp(true); }}) {}

ChatStamp::ChatStamp(Clock clock) : clock_(std::move(clock)) {}

QString ChatStamp::text(bool enabled) {
    if (!enabled)
        return {};
    const qint64 now = clock_.steadyMs();
    if (!haveMade_ || now - madeAt_ >= kTickMs || now < madeAt_) {
        made_ = clock_.stamp();
        madeAt_ = now;
        haveMade_ = true;
    }
    return made_;
}

} // namespace parvel
