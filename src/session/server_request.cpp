/*
 * Words a room command in one place, said(), so the line sent and its echo carry the same text.
 */
#include "session/server_request.h"

namespace parvel {

namespace {

// Handle bot, screen name Ann and mails 12-15 give "!bot send Ann 12-15".
QString said(const ServerRequest& r) {
    return QLatin1Char('!') + r.handle + QLatin1Char(' ') + r.verb + QLatin1Char(' ') +
           r.screenName + QLatin1Char(' ') + r.mails;
}

} // namespace

QString requestLine(const QString& room, const ServerRequest& request) {
    return QStringLiteral("PRIVMSG ") + room + QStringLiteral(" :") + said(request) +
           QStringLiteral("\r\n");
}

QString requestEcho(const QString& echoPrefix, const ServerRequest& request) {
    return echoPrefix + said(request);
}

} // namespace parvel
