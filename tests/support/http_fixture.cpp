#include "support/http_fixture.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace parvel::test {

HttpFixture::HttpFixture() {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = server_.nextPendingConnection())
            accept(s);
    });
}

QString HttpFixture::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void HttpFixture::accept(QTcpSocket* socket) {
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        if (buffer->contains("\r\n\r\n"))
            return; // one request per connection
        buffer->append(socket->readAll());
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> words = buffer->left(buffer->indexOf("\r\n")).split(' ');
        const QString path = words.size() > 1 ? QString::fromLatin1(words[1]) : QString();
        requested << path;
        answer(socket, path);
    });
}

void HttpFixture::answer(QTcpSocket* socket, const QString& path) {
    HttpRoute route;
    if (routes_.contains(path))
        route = routes_.value(path);
    else
        route.status = 404;
    if (route.silent)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(route.status) + " Answer\r\n";
    if (route.length == HttpRoute::Length::Exact)
        head += "Content-Length: " + QByteArray::number(route.body.size()) + "\r\n";
    else if (route.length == HttpRoute::Length::Given)
        head += "Content-Length: " + QByteArray::number(route.lengthValue) + "\r\n";
    if (route.chunked)
        head += "Transfer-Encoding: chunked\r\n";
    if (!route.location.isEmpty())
        head += "Location: " + route.location + "\r\n";
    head += "Content-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
    socket->write(head);
    if (route.pieceBytes <= 0 && !route.endless) {
        route.pieceBytes = int(qMax<qsizetype>(route.body.size(), 1));
    }
    sendPieces(socket, route, 0);
}

void HttpFixture::sendPieces(QTcpSocket* socket, HttpRoute route, qint64 offset) {
    const int size = route.pieceBytes > 0 ? route.pieceBytes : 4096;
    QByteArray piece;
    if (route.endless) {
        while (piece.size() < size)
            piece += route.body.isEmpty() ? QByteArray(size, 'x') : route.body;
        piece.truncate(size);
    } else {
        piece = route.body.mid(offset, size);
    }
    if (route.closeAfter >= 0 && offset + piece.size() > route.closeAfter)
        piece.truncate(qMax<qint64>(route.closeAfter - offset, 0));
    if (!piece.isEmpty()) {
        if (route.chunked)
            socket->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
        else
            socket->write(piece);
    }
    offset += piece.size();
    const bool cut = route.closeAfter >= 0 && offset >= route.closeAfter;
    if (cut || (!route.endless && offset >= route.body.size())) {
        if (!cut && route.chunked)
            socket->write("0\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    QPointer<QTcpSocket> alive(socket);
    QTimer::singleShot(route.pieceGapMs, this, [this, alive, route, offset] {
        if (alive && alive->state() == QAbstractSocket::ConnectedState)
            sendPieces(alive, route, offset);
    });
}

} // namespace parvel::test
