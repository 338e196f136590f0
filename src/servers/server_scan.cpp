#include "servers/server_scan.h"

#include "servers/server_handle_list.h"
#include "servers/server_rules.h"
#include "session/output_buffer.h"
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

ServerScan::ServerScan(OutputBuffer& buffer, Session& session, ServerHandleList& handles,
                       OptionsHook options, TimestampHook timestamp)
    : buffer_(buffer), session_(session), handles_(handles), options_(std::move(options)),
      timestamp_(std::move(timestamp)) {}

bool ServerScan::scanLine(const QString& line) {
    const ScanOptions opt = options_ ? options_() : ScanOptions{};
    if (!Is_ServerLine(line, opt.restrict))
        return false;
    // Out of a room there is nowhere to ask; the server is left unknown so that its next
    // announcement, once we are back in a room, is asked.
    if (!session_.inRoom())
        return false;
    const QString h = Clean_Handle(Get_ServerHandle(line));
    // A line that looks like a server's but names no handle: nothing to add or to ask.
    if (h.isEmpty() || handles_.contains(h))
        return false;
    const QString tail = QStringLiteral("!") + h + QStringLiteral(" send ") + opt.screenName +
                         QStringLiteral(" accesscode");
    const QString request = QStringLiteral("PRIVMSG ") + session_.currentRoom() +
                            QStringLiteral(" :") + tail + QStringLiteral("\r\n");
    // Anyone in the room can name a handle: one too long to ask for on one line is no handle.
    if (!fitsOnWire(request))
        return false;
    handles_.add(h);

    const bool allowed = opt.requestCode && !isBlank(opt.screenName);
    const bool asking = allowed && !asked_.contains(h);
    const QString& ending = asking ? kRequesting : (allowed ? kAskedBefore : kCannotRequest);
    buffer_.Buffer_Line(QStringLiteral("\r\n") + kPrefix + h.toUpper() + kMiddle + ending,
                        LineKind::ServerFound);
    if (asking) {
        asked_.insert(h);
        const QString stamp = timestamp_ ? timestamp_() : QString();
        buffer_.Buffer_Line(ownRoomLine(stamp, session_.currentNick(), tail), LineKind::Room);
        session_.Send_Automatic(request);
    }
    return true;
}

} // namespace parvel
