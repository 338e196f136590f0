#pragma once

#include <QString>
#include <QTime>

namespace parvel {

// The prefix of chat lines: light grey "[", the time in light cyan on the 12-hour clock with
// the AM/PM designator straight after it, light grey "] ". Empty when the option is off.
QString Chat_Timestamp(bool enabled, QTime time, const QString& amText, const QString& pmText);

// The same for the current time with the system's designators.
QString Chat_Timestamp(bool enabled);

} // namespace parvel
