#include "session/parser.h"

#include "platform/ticks.h"
#include "session/line_pieces.h"
#include "session/options.h"
#include "session/output_buffer.h"
#include "session/session.h"
#include "session/text_rules.h"
#include "session/who_list.h"

#include <cmath>

namespace parvel {

namespace {

bool isNumber(const QString& word) {
    if (word.isEmpty())
        return false;
    for (const QChar ch : word) {
        if (!ch.isDigit())
            return false;
    }
    return true;
}

// A message target that names a room rather than a person.
bool isChannelName(const QString& target) {
    return !target.isEmpty() && QStringLiteral("#&+!").contains(target.front());
}

bool isPing(const LineTokens& t) {
    const QString w0 = t.word(0).toLower();
    return w0 == QLatin1String(":ping") || w0 == QLatin1String("ping");
}

} // namespace

ServerParser::ServerParser(Session& session, OutputBuffer& buffer, WhoList& who,
                           const Options& options, QObject* parent)
    : QObject(parent), session_(session), buffer_(buffer), who_(who), options_(options) {
    commands_ = {
        {QStringLiteral("auth"), &ServerParser::onAuth},
        {QStringLiteral("join"), &ServerParser::onJoin},
        {QStringLiteral(":closing"), &ServerParser::onClosing},
        {QStringLiteral("kick"), &ServerParser::onKick},
        {QStringLiteral("nick"), &ServerParser::onNick},
        {QStringLiteral("notice"), &ServerParser::onNotice},
        {QStringLiteral("part"), &ServerParser::onPart},
        {QStringLiteral("mode"), &ServerParser::onIgnored},
        // The answer to the PING we send a quiet link; hearing it was all it was for.
        {QStringLiteral("pong"), &ServerParser::onIgnored},
        {QStringLiteral("privmsg"), &ServerParser::onPrivmsg},
        {QStringLiteral("quit"), &ServerParser::onQuit},
    };
    const auto add = [this](std::initializer_list<const char*> codes, Handler h) {
        for (const char* code : codes)
            numerics_.insert(QString::fromLatin1(code), h);
    };
    add({"001"}, &ServerParser::onWelcome);
    add({"002", "003", "250", "255", "265", "266", "372", "375"}, &ServerParser::onRestOfField2);
    add({"004", "005"}, &ServerParser::onWordsFrom3);
    add({"251", "252", "253", "254"}, &ServerParser::onField2);
    add({"301", "312", "317", "318", "319", "333", "338"}, &ServerParser::onIgnored);
    add({"332"}, &ServerParser::onTopic);
    add({"353"}, &ServerParser::onNames);
    add({"366"}, &ServerParser::onEndOfNames);
    add({"376"}, &ServerParser::onEndOfMotd);
    add({"422"}, &ServerParser::onNoMotd);
    add({"433"}, &ServerParser::onNickInUse);
    add({"437"}, &ServerParser::onNickUnavailable);
    add({"465"}, &ServerParser::onBanned);
    add({"471"}, &ServerParser::onRoomFull);
    add({"474"}, &ServerParser::onBannedFromRoom);
    connect(&session_, &Session::connectionEnded, this, [this] { linkEnded_ = true; });
    // However the room is left, who was in it is no longer here.
    connect(&session_, &Session::roomChanged, this, [this](const QString& room) {
        if (!room.isEmpty())
            return;
        who_.clear();
        Q_EMIT roomLeft();
    });
}

QString ServerParser::banner(const QString& text) {
    // Halves round to the even neighbour (the default floating-point rounding).
    const int n = int(std::nearbyint(40.0 - double(text.size()) / 2.0));
    const QString dashes = n >= 1 ? QString(n, QLatin1Char('-')) : QString();
    return kCrLf + colour(15) + dashes + colour(14) + text + colour(15) + dashes;
}

bool ServerParser::registering() const {
    return session_.state() == ConnectionState::Connecting;
}

void ServerParser::out(const QString& text, LineKind kind) {
    buffer_.Buffer_Line(text, kind);
}

void ServerParser::Parse_Response(const QStringList& lines, const QString& strNickName) {
    parsing_ = true;
    // The welcome names us; lines after it in the same chunk are judged by that nick.
    chunkNick_ = strNickName;
    linkEnded_ = false;
    for (const QString& line : lines) {
        // What a link that was given up meanwhile still said is not for the next one.
        if (linkEnded_)
            break;
        parseLine(line, chunkNick_);
    }
    parsing_ = false;
}

void ServerParser::parseLine(const QString& raw, const QString& myNick) {
    // While registering, unprefixed lines (AUTH notices, PING) are taken as they come.
    const QString text =
        raw.startsWith(QLatin1Char(':')) || registering() ? raw : QLatin1Char(':') + raw;
    Line l{text, tokenize(text), {}, myNick};
    l.nick = Get_Nick(l.t.word(0));
    const qsizetype before = buffer_.pending();

    if (l.t.words.size() < 2) {
        out(kCrLf + QStringLiteral("ERROR : ") + text, LineKind::Status);
    } else if (isPing(l.t)) {
        onPing(l);
    } else if (const Handler h = commands_.value(l.t.word(1).toLower())) {
        (this->*h)(l);
    } else if (isNumber(l.t.word(1))) {
        onNumeric(l);
    } else {
        onUnknown(l);
    }
    // Every line leaves one entry, so lines and display ticks stay in step.
    if (buffer_.pending() == before)
        out(QString(), LineKind::StatusAndRoom);
}

void ServerParser::onPing(const Line& l) {
    // Answer every PING with its own token, whatever shape it has; a missed answer costs the
    // connection.
    QString token = l.t.wordsFrom(1);
    if (token.startsWith(QLatin1Char(':')))
        token.remove(0, 1);
    out(kCrLf + colour(13) + QLatin1Char('[') + colour(10) + QStringLiteral("SERVER PING") +
            colour(13) + QLatin1Char(']'),
        LineKind::Status);
    session_.Send_Line(QStringLiteral("PONG :") + token + kCrLf);
}

void ServerParser::onAuth(const Line& l) {
    out(kCrLf + colour(3) + l.t.field(1), LineKind::Status);
}

void ServerParser::onJoin(const Line& l) {
    // A join that names nobody is nobody's, and certainly not ours.
    if (l.nick.isEmpty())
        return;
    if (l.nick == l.myNick) {
        onOwnJoin(l);
        return;
    }
    out(kCrLf + colour(3) + QStringLiteral("* ") + l.nick + QLatin1Char(' ') + colour(9) +
            QStringLiteral("has joined ") + colour(3) + l.t.param(0).toLower(),
        LineKind::Join);
    who_.Add_Who(l.nick);
}

void ServerParser::onOwnJoin(const Line& l) {
    const QString room = l.t.param(0);
    if (!session_.currentRoom().isEmpty()) {
        session_.Send_Line(QStringLiteral("PART ") + session_.currentRoom() + kCrLf);
        out(kCrLf + colour(4) + QStringLiteral("* Parted ") + session_.currentRoom(),
            LineKind::Room);
        who_.clear();
    }
    Q_EMIT ownJoined(room);
    session_.ownJoinRead(room);
    if (options_->clearHandlesOnPart)
        Q_EMIT serverHandlesCleared();
    out(banner(room), LineKind::Status);
    out(kCrLf + colour(3) + QStringLiteral("* Now talking in ") + room, LineKind::Room);
}

void ServerParser::onClosing(const Line&) {
    out(kCrLf + colour(4) + QStringLiteral("Disconnected..."), LineKind::Disconnected);
    session_.closingLineRead();
    Q_EMIT linkClosed();
}

void ServerParser::onKick(const Line& l) {
    const QString victim = l.t.param(1);
    if (QString::compare(victim, l.myNick, Qt::CaseInsensitive) != 0) {
        out(kCrLf + colour(11) + QStringLiteral("* ") + l.nick + QStringLiteral(" says \"") +
                l.t.lastField() + QStringLiteral("\", then kicks ") + victim +
                QStringLiteral(" from the channel."),
            LineKind::Room);
        who_.Remove_Who(victim);
        return;
    }
    session_.ownKickRead();
    out(kCrLf + colour(11) + QStringLiteral("* You were banned by ") + l.nick +
            QStringLiteral(": '") + l.t.lastField() + QLatin1Char('\''),
        LineKind::Room);
}

void ServerParser::onNick(const Line& l) {
    const QString newNick = l.t.param(0);
    out(kCrLf + colour(11) + QStringLiteral("* ") + l.nick + QStringLiteral(" is now known as ") +
            newNick + QLatin1Char('.'),
        LineKind::Room);
    who_.Remove_Who(l.nick);
    who_.Add_Who(newNick);
    // We were renamed, by our own NICK or by the server: joins, parts and kicks of ours are
    // told by the new nick from here on, and whoever takes the old one is someone else.
    if (!l.nick.isEmpty() && !newNick.isEmpty() &&
        QString::compare(l.nick, l.myNick, Qt::CaseInsensitive) == 0) {
        session_.ownNickChangeRead(newNick);
        chunkNick_ = session_.currentNick();
    }
}

void ServerParser::onNotice(const Line& l) {
    const LineKind kind =
        options_->noticesToStatus || registering() ? LineKind::Status : LineKind::RoomNotice;
    out(kCrLf + timestamp() + colour(5) + QLatin1Char('-') + l.nick + QStringLiteral("- ") +
            l.t.lastText(),
        kind);
}

void ServerParser::onPart(const Line& l) {
    if (l.nick == l.myNick) {
        // Our own /part, confirmed: we are in no room now.
        const QString room = session_.currentRoom();
        if (session_.ownPartRead(l.t.param(0)))
            out(kCrLf + colour(4) + QStringLiteral("* Parted ") + room, LineKind::Room);
        return;
    }
    // The room, then the leaving reason (servers put it in the trailing parameter).
    const QString reason = l.t.param(1);
    out(kCrLf + colour(3) + QStringLiteral("* ") + l.nick + QLatin1Char(' ') + colour(9) +
            QStringLiteral("has left ") + colour(3) + l.t.param(0).toLower() +
            (isBlank(reason) ? QString() : QStringLiteral(" (") + reason + QLatin1Char(')')),
        LineKind::Part);
    who_.Remove_Who(l.nick);
}

bool ServerParser::isPrivate(const Line& l) const {
    const QString target = l.t.param(0);
    if (QString::compare(target, l.myNick, Qt::CaseInsensitive) == 0)
        return true;
    // Until the welcome is read we may not know which nick the server gave us, and no room
    // can be joined before registration ends: whatever is not for a room is for us.
    return registering() && !isChannelName(target);
}

void ServerParser::onPrivmsg(const Line& l) {
    const QString rest = l.t.lastText();
    // CTCP ACTION: '\x01ACTION waves\x01'; the closing \x01 may be missing.
    const bool action =
        rest.startsWith(QStringLiteral("\x01") + QStringLiteral("ACTION"), Qt::CaseInsensitive) &&
        (rest.size() == 7 || rest[7] == QLatin1Char(' ') || rest[7] == QChar(1));
    const QString actionLine = kCrLf + colour(14) + QStringLiteral("* ") + l.nick +
                               QLatin1Char(' ') + QString(rest.mid(8)).remove(QChar(1));
    if (isPrivate(l)) {
        const LineKind kind =
            options_->messagesToStatus || registering() ? LineKind::Status : LineKind::RoomMessage;
        if (action) {
            out(actionLine, kind);
            return;
        }
        out(kCrLf + timestamp() + colour(11) + l.nick + QStringLiteral(" tells you, ") +
                colour(15) + QLatin1Char('\'') + colour(11) + rest + colour(15) +
                QLatin1Char('\'') + kCrLf + colour(11) + QStringLiteral("(To reply type /msg ") +
                l.nick + QStringLiteral(" text)"),
            kind);
        return;
    }
    if (action) {
        out(actionLine, LineKind::Room);
        return;
    }
    out(kCrLf + timestamp() + colour(1) + QLatin1Char('<') + l.nick + QStringLiteral("> ") + rest,
        LineKind::Room);
}

void ServerParser::onQuit(const Line& l) {
    out(kCrLf + colour(12) + QStringLiteral("* ") + l.nick + QStringLiteral(" has quit."),
        LineKind::Room);
    who_.Remove_Who(l.nick);
}

void ServerParser::onNumeric(const Line& l) {
    if (const Handler h = numerics_.value(l.t.word(1)))
        (this->*h)(l);
    else
        out(kCrLf + QStringLiteral("IS NUMERIC : ") + l.text, LineKind::Status);
}

void ServerParser::onUnknown(const Line& l) {
    if (registering())
        out(kCrLf + QStringLiteral("-   ") + l.text, LineKind::Status);
    else
        out(kCrLf + colour(12) + QStringLiteral("NOT PARSED : ") + l.text, LineKind::Status);
}

} // namespace parvel
