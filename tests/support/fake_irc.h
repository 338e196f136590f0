#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

#include <functional>

class QTcpSocket;

namespace parvel::test {

// A loopback IRC server that welcomes every nick, echoes joins, and keeps what each
// connection sent, line by line; like a real server it closes a connection that sends a
// line too long.
class FakeIrc : public QObject {
public:
    // How it takes CAP lines: as an older server that knows no CAP and says so (421 to each),
    // one that ignores them without a word, or one that knows CAP: it answers CAP LS with
    // `capabilities` (nothing while that is empty), refuses every CAP REQ, and holds the
    // welcome until CAP END.
    enum class Cap { Unknown, Silent, Known };
    FakeIrc();

    quint16 port() const { return server_.serverPort(); }
    int connections() const { return int(lines.size()); }
    void send(int connection, const QByteArray& text);
    // Bytes handed to send() that the system has not taken yet.
    qint64 unsent(int connection) const;
    // How much the system may hold of what this side has sent (a real server's send queue
    // for one client is small).
    void setSendBuffer(int connection, int bytes);
    // Drops the connection from the server's side, as a server or a network does.
    void hangUp(int connection);
    // Waits until the program's side of the connection has gone, so every byte it sent has
    // been read.
    bool waitForHangUp(int connection);

    QList<QStringList> lines;
    // Lines past the server's limit, each of which closed its connection.
    QStringList tooLong;
    // The next this many NICK lines are refused with 433, as if the nick were taken.
    int refuseNicks = 0;
    // When set, what the server answers a NICK with in place of its welcome and end of MOTD.
    QByteArray welcome;
    // How long the welcome (001) is held back after a NICK, as a busy server's ident and host
    // lookups do; with motdFirst the end of MOTD goes at once, ahead of it.
    int holdWelcomeMs = 0;
    bool motdFirst = false;
    // Per connection: how many of its lines had arrived when the welcome went out; -1 before.
    QList<qsizetype> welcomedAfter;
    std::function<void(int connection, const QString& line)> onLine;
    Cap cap = Cap::Unknown;
    QByteArray capabilities;

private:
    void accept(QTcpSocket* s);
    void answer(int n, const QString& line);
    void sendWelcome(int n);
    void registerNick(int n);
    void answerCap(int n, const QString& line);

    QTcpServer server_;
    QList<QTcpSocket*> peers_;
    QList<QByteArray> held_;
    // Per connection: CAP LS came and CAP END not yet (a welcome owed meanwhile waits), and
    // whether a NICK did.
    QList<bool> capOpen_;
    QList<bool> nickCame_;
    QByteArray nick_;
};

} // namespace parvel::test
