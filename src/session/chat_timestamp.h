#pragma once

#include <QString>
#include <QTime>

#include <QtGlobal>

#include <functional>

namespace parvel {

// The prefix of chat lines: light grey "[", the time in light cyan on the 12-hour clock with
// the AM/PM designator straight after it, light grey "] ". Empty when the option is off.
QString Chat_Timestamp(bool enabled, QTime time, const QString& amText, const QString& pmText);

// The same for the current time with the system's designators; asks for neither when off.
QString Chat_Timestamp(bool enabled);

// The stamp of the lines of one processing tick. Asking for the local time costs a look at
// the time zone file, and the system's designators a locale lookup; a flood stamps thousands
// of lines in one tick, so the stamp is made once per tick and reused, and never made while
// the option is off.
class ChatStamp {
public:
    struct Clock {
        // Milliseconds on a steady clock (cheap: no time zone involved).
        std::function<qint64()> steadyMs;
        // The stamp for now, as Chat_Timestamp(true) makes it.
        std::function<QString()> stamp;
    };
    static constexpr qint64 kTickMs = 10; // the interval of tmrProcess

    ChatStamp();
    explicit ChatStamp(Clock clock);

    // Chat_Timestamp(enabled), made at most once per tick.
    QString text(bool enabled);

private:
    Clock clock_;
    QString made_;
    qint64 madeAt_ = 0;
    bool haveMade_ = false;
};

} // namespace parvel
