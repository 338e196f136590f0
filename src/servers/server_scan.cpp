#include "servers/server_scan.h"

#include "servers/server_handle_list.h"
#include "servers/server_rules.h"
#include "session/options.h"
#include "session/output_buffer.h"
#include "session/request_target.h"
#include "session/session.h"
#include "session/wire_limit.h"

namespace parvel {

const QString ServerScan::kPrefix = QStringLiteral("\x03"
                                                   "4:\x03"
                                                   "7:\x03"
                                                   "8( \x03"
                                                   "12ATTENTION \x03"
                                                   "8)\x03"
                                                   "7:\x03"
                                                   "4: \x03"
                                                   "12ADDED\x03"
                                                   "7 ");
const QString ServerScan::kMiddle = QStringLiteral(" \x03"
                                                   "12TO SERVER HANDLES.");
const QString ServerScan::kRequesting = QStringLiteral(" REQUESTING ACCESSCODE.");
const QString ServerScan::kCannotRequest =
    QStringLiteral(" Can't request code(either no screen name is entered or this option is off).");
const QString ServerScan::kAskedBefore = QStringLiteral(" ACCESSCODE ALREADY REQUESTED.");

namespace {

QString accessCodeTail(const QString& handle, const QString& screenName) {
    return QStringLiteral("!") + handle + QStringLiteral(" send ") + screenName +
           QStringLiteral(" accesscode");
}

} // namespace

QString accessCodeRequest(const QString& room, const QString& handle, const QString& screenName) {
    return QStringLiteral("PRIVMSG ") + room + QStringLiteral(" :") +
           accessCodeTail(handle, screenName) + QStringLiteral("\r\n");
}

void askForAccessCode(OutputBuffer& buffer, Session& session, const QString& timestamp,
                      const QString& handle, const QString& screenName) {
    buffer.Buffer_Line(
        ownRoomLine(timestamp, session.currentNick(), accessCodeTail(handle, screenName)),
        LineKind::Room);
    session.Send_Automatic(accessCodeRequest(session.currentRoom(), handle, screenName));
}

ServerScan::ServerScan(OutputBuffer& buffer, Session& session, ServerHandleList& handles,
                       const Options& options, const RequestTarget& target, QObject* parent)
    : QObject(parent), buffer_(buffer), session_(session), handles_(handles), options_(options),
      target_(target) {}

bool ServerScan::scanLine(const QString& line) {
    if (!Is_ServerLine(line, options_->restrictScanning))
        return false;
    // Out of a room there is nowhere to ask; the server is left unknown so that its next
    // announcement, once we are back in a room, is asked.
    if (!session_.inRoom())
        return false;
    const QString h = Clean_Handle(Get_ServerHandle(line));
    // A line that looks like a server's but names no handle: nothing to add or to ask.
    if (h.isEmpty() || handles_.contains(h))
        return false;
    // Anyone in the room can name a handle: one too long to ask for on one line is no handle.
    if (!fitsOnWire(accessCodeRequest(session_.currentRoom(), h, target_.infoScreenName())))
        return false;
    handles_.add(h);

    const bool allowed = options_->requestAccessCode && !isBlank(target_.infoScreenName());
    const bool asking = allowed && !asked_.contains(h);
    const QString& ending = asking ? kRequesting : (allowed ? kAskedBefore : kCannotRequest);
    buffer_.Buffer_Line(QStringLiteral("\r\n") + kPrefix + h.toUpper() + kMiddle + ending,
                        LineKind::ServerFound);
    if (asking) {
        asked_.insert(h);
        Q_EMIT accessCodeRequested(h, target_.infoScreenName());
    }
    return true;
}

} // namespace parvel
