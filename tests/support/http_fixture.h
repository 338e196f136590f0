#pragma once

#include <QByteArray>
#include <QHash>
#include <QMetaType>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

namespace parvel::test {

// How the loopback web server answers one path.
struct HttpRoute {
    enum class Length { Exact, None, Given };
    int status = 200;
    QByteArray body;
    Length length = Length::Exact; // Content-length: the body's, none, or lengthValue
    qint64 lengthValue = 0;
    bool chunked = false;   // the body goes chunked (with any Content-length still sent)
    int pieceBytes = 0;     // > 0: the body goes out in pieces this large, one per tick
    int pieceGapMs = 0;     // between pieces
    bool endless = false;   // pieces of the body repeat until the client goes
    qint64 closeAfter = -1; // >= 0: the connection drops after this many body bytes
    QByteArray location;    // sent as Location (for a redirect)
    bool silent = false;    // reads the request and never answers
};

// A loopback HTTP/1.1 server for the update tests: one answer per path (404 for any other),
// each connection closed after its answer.
class HttpFixture : public QObject {
public:
    HttpFixture();

    quint16 port() const { return server_.serverPort(); }
    QString baseUrl() const;
    void route(const QString& path, const HttpRoute& answer) { routes_[path] = answer; }

    // Paths asked for, in order.
    QStringList requested;

private:
    void accept(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const QString& path);
    void sendPieces(QTcpSocket* socket, HttpRoute route, qint64 offset);

    QTcpServer server_;
    QHash<QString, HttpRoute> routes_;
};

} // namespace parvel::test
Q_DECLARE_METATYPE(parvel::test::HttpRoute)
