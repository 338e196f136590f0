#pragma once

#include "session/text_rules.h"

#include <QString>

#include <functional>

namespace parvel {

// Supplies the timestamp prefix of the program's own chat lines (empty when that option is off).
using TimestampHook = std::function<QString()>;

// The program's own line as it appears in the room: CR LF, timestamp, colour 1, "<nick> ", text.
inline QString ownRoomLine(const QString& timestamp, const QString& nick, const QString& text) {
    return QStringLiteral("\r\n") + timestamp +
           QStringLiteral("\x03"
                          "1<") +
           nick + QStringLiteral("> ") + text;
}

} // namespace parvel
