#pragma once

#include "session/session.h"

namespace parvel {

// Puts a session where a test needs it without a server. The program's own code asks the
// session (open, quit) or tells it what the server said; only tests set its state directly.
struct SessionProbe {
    static void setState(Session& s, ConnectionState state) { s.setState(state); }
    static void setCurrentNick(Session& s, const QString& nick) { s.setCurrentNick(nick); }
    static void setCurrentRoom(Session& s, const QString& room) { s.setCurrentRoom(room); }
    static void setConnectTicks(Session& s, qint64 ticks) { s.setConnectTicks(ticks); }
    // The nicks a connect would have given, as open() takes them.
    static void setNicks(Session& s, const QString& nick, const QString& alternate) {
        s.registerNick_ = nick;
        s.alternateNick_ = alternate;
    }
    static void offerNick(Session& s, const QString& nick) { s.offerNick(nick); }
};

} // namespace parvel
