#pragma once

#include "session/line_kind.h"
#include "session/tokens.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace parvel {

class Options;
class OutputBuffer;
class Session;
class WhoList;

// Turns received lines into their effects: display lines through the output buffer, replies
// to the server, session state and the who's-here list. What the windows must do about it is
// announced by signals, so the parser never touches a widget.
class ServerParser : public QObject {
    Q_OBJECT
public:
    // Where notices and messages go, and whether a join clears the server handles, is read
    // from options as each line is parsed.
    ServerParser(Session& session, OutputBuffer& buffer, WhoList& who, const Options& options,
                 QObject* parent = nullptr);

    // Every line of the batch in order, each without its CR LF (the receive path keeps a
    // line until its end has arrived).
    void Parse_Response(const QStringList& lines, const QString& strNickName);

    // Parsing: true while Parse_Response runs over a batch; the display tick waits meanwhile.
    bool parsing() const { return parsing_; }

    std::function<QString()> timestamp = [] { return QString(); };

    // CR LF, colour 15, n dashes, colour 14, text, colour 15, n dashes: centred on 80.
    static QString banner(const QString& text);

Q_SIGNALS:
    void ownJoined(const QString& room); // show the room tab with this caption
    // We are in no room any more (kicked, or the link ended): the room tab loses its caption.
    void roomLeft();
    void linkClosed();                  // the server closed the link: reset the Connect page
    void welcomed(const QString& nick); // numeric 001
    void serverHandlesCleared();

private:
    struct Line {
        QString text;
        LineTokens t;
        QString nick;   // Get_Nick of word 0
        QString myNick; // strNickName
    };
    using Handler = void (ServerParser::*)(const Line&);

    void parseLine(const QString& raw, const QString& myNick);
    void out(const QString& text, LineKind kind);
    bool registering() const;
    bool isPrivate(const Line& l) const;

    void onPing(const Line& l);
    void onAuth(const Line& l);
    void onJoin(const Line& l);
    void onOwnJoin(const Line& l);
    void onClosing(const Line& l);
    void onKick(const Line& l);
    void onNick(const Line& l);
    void onNotice(const Line& l);
    void onPart(const Line& l);
    void onPrivmsg(const Line& l);
    void onQuit(const Line& l);
    void onNumeric(const Line& l);
    void onUnknown(const Line& l);
    void onIgnored(const Line&) {}

    void onWelcome(const Line& l);
    void onRestOfField2(const Line& l);
    void onWordsFrom3(const Line& l);
    void onField2(const Line& l);
    void onTopic(const Line& l);
    void onNames(const Line& l);
    void onEndOfNames(const Line& l);
    void onEndOfMotd(const Line& l);
    void onNoMotd(const Line& l);
    void onNickInUse(const Line& l);
    void onNickUnavailable(const Line& l);
    void onBanned(const Line& l);
    void onRoomFull(const Line& l);
    void onBannedFromRoom(const Line& l);

    bool parsing_ = false;
    bool linkEnded_ = false; // the link the chunk came from ended while it was read
    // NamesDone: the last names list has ended, so the next names reply starts afresh.
    bool namesDone_ = false;
    QString chunkNick_; // our nick while a chunk is read
    Session& session_;
    OutputBuffer& buffer_;
    WhoList& who_;
    const Options& options_;
    QHash<QString, Handler> commands_;
    QHash<QString, Handler> numerics_;
};

} // namespace parvel
