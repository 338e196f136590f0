#pragma once

#include <QString>

namespace parvel {

// One chat command to a server as it goes out: "!" handle, verb, screen name and what follows
// ("12-15", "list", an access code). It is said in the room, echoed there first and, when it
// names a window, written to the request log (while the log is kept) before that.
struct ServerRequest {
    QString handle;
    QString screenName;
    QString mails;  // what follows the screen name
    QString window; // "list_window", "request_window"; empty for no record
    QString name;   // the record's name
    QString verb = QStringLiteral("send");
};

// The line that says the request in room, and its echo in the room window after echoPrefix
// (the program's own line up to the text).
QString requestLine(const QString& room, const ServerRequest& request);
QString requestEcho(const QString& echoPrefix, const ServerRequest& request);

} // namespace parvel
