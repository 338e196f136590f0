// The numeric replies the parser understands.
#include "session/parser.h"

#include "platform/program_name.h"
#include "platform/ticks.h"
#include "session/line_pieces.h"
#include "session/output_buffer.h"
#include "session/session.h"
#include "session/text_rules.h"
#include "session/who_list.h"

namespace parvel {

void ServerParser::onWelcome(const Line& l) {
    // The nick is the welcome's target; a server that leaves it out (or sends only the
    // trailing text) keeps us under the nick we have, or at first the one we offered.
    const bool named = l.t.params.size() >= 2 || (!l.t.hasTrailing && !l.t.params.isEmpty());
    session_.welcomeRead(named ? l.t.param(0) : QString());
    chunkNick_ = session_.currentNick();
    Q_EMIT welcomed(session_.currentNick());
    out(kCrLf + l.t.lastText(), LineKind::StatusConnect);
}

void ServerParser::onRestOfField2(const Line& l) {
    out(kCrLf + l.t.lastText(), LineKind::Status);
}

void ServerParser::onWordsFrom3(const Line& l) {
    out(kCrLf + l.t.wordsFrom(3), LineKind::Status);
}

void ServerParser::onField2(const Line& l) {
    out(kCrLf + l.t.lastField(), LineKind::Status);
}

void ServerParser::onTopic(const Line& l) {
    out(kCrLf + colour(3) + QStringLiteral("* Topic is '") + l.t.lastText() + colour(3) +
            QLatin1Char('\''),
        LineKind::Room);
}

void ServerParser::onNames(const Line& l) {
    QString line = l.text;
    if (!l.t.hasTrailing && l.t.words.size() > 5) {
        // A single name may come without its colon; the names start after one.
        QStringList words = l.t.words;
        words[5].prepend(QLatin1Char(':'));
        line = words.join(QLatin1Char(' '));
    }
    who_.Add_Names(line, namesDone_);
    namesDone_ = false;
    out(kCrLf + colour(4) + l.t.lastField(), LineKind::Status);
}

void ServerParser::onEndOfNames(const Line& l) {
    namesDone_ = true;
    out(banner(l.t.lastField()), LineKind::Status);
}

void ServerParser::onEndOfMotd(const Line& l) {
    session_.motdEndRead();
    out(kCrLf + l.t.lastText(), LineKind::Status);
    out(kCrLf + colour(9) +
            QStringLiteral("You are now connected. To enter a channel locate the channel listbox "
                           "on the right and double click a room name."),
        LineKind::Status);
}

void ServerParser::onNoMotd(const Line& l) {
    session_.motdEndRead();
    out(kCrLf + colour(4) + l.t.lastText(), LineKind::Status);
}

void ServerParser::onNickInUse(const Line& l) {
    out(kCrLf + colour(4) + l.t.lastText(), LineKind::Status);
    session_.nickRefusedRead(l.t.param(1)); // the nick the server refused
}

void ServerParser::onNickUnavailable(const Line&) {
    out(kCrLf + colour(4) + QStringLiteral("Nick/channel is temporarily unavailable"),
        LineKind::StatusAndRoom);
}

void ServerParser::onBanned(const Line& l) {
    out(kCrLf + colour(4) + l.t.lastText(), LineKind::Status);
    session_.bannedRead();
}

void ServerParser::onRoomFull(const Line& l) {
    out(kCrLf + colour(4) + l.t.word(3) + QStringLiteral(" - Can't join, room is full."),
        LineKind::StatusAndRoom);
}

void ServerParser::onBannedFromRoom(const Line& l) {
    out(kCrLf + colour(4) + l.t.word(3) +
            QStringLiteral(" - Can't join, you are banned from this room."),
        LineKind::StatusAndRoom);
}

} // namespace parvel
