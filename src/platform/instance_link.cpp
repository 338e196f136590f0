#include "platform/instance_link.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>

#include <sys/stat.h>
#include <sys/un.h>

namespace parvel {

namespace {

const QByteArray kRaise = QByteArrayLiteral("raise");
const QByteArray kOpen = QByteArrayLiteral("open ");
const QByteArray kAnswer = QByteArrayLiteral("ok\n");

bool hasControlCharacter(const QString& text) {
    for (const QChar ch : text) {
        if (ch.category() == QChar::Other_Control || ch.category() == QChar::Other_Format)
            return true;
    }
    return false;
}

} // namespace

QString instanceLinkPath(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("parvel.link"));
}

QByteArray handOverMessage(const QString& address) {
    if (address.isEmpty())
        return kRaise + '\n';
    return kOpen + address.toUtf8() + '\n';
}

std::optional<QString> readHandOver(const QByteArray& message) {
    if (message.size() > kHandOverLimit || !message.endsWith('\n') ||
        message.indexOf('\n') != message.size() - 1)
        return std::nullopt;
    const QByteArray line = message.chopped(1);
    if (line == kRaise)
        return QString();
    if (!line.startsWith(kOpen))
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString address = utf8(line.mid(kOpen.size()));
    if (utf8.hasError() || hasControlCharacter(address) || address.contains(QLatin1Char(' ')))
        return std::nullopt;
    if (!address.startsWith(QLatin1String("irc://"), Qt::CaseInsensitive) &&
        !address.startsWith(QLatin1String("ircs://"), Qt::CaseInsensitive))
        return std::nullopt;
    return address;
}

InstanceListener::InstanceListener(QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)) {
    // Only this user may open the socket, whatever the folder's own rights are.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    server_->setMaxPendingConnections(kMaxCallers);
    connect(server_, &QLocalServer::newConnection, this, &InstanceListener::accept);
}

InstanceListener::~InstanceListener() = default;

bool InstanceListener::listen(const QString& folder, QString* why) {
    const auto fail = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    const QString path = instanceLinkPath(folder);
    const QByteArray name = QFile::encodeName(path);
    if (name.size() >= qsizetype(sizeof(sockaddr_un::sun_path)))
        return fail(QStringLiteral("the program folder's path is too long for a local socket"));
    struct stat there = {};
    if (::lstat(name.constData(), &there) == 0) {
        // Only a socket is ours to replace: the lock says no running copy listens on it.
        if (!S_ISSOCK(there.st_mode))
            return fail(QStringLiteral("%1 is in the way").arg(path));
        QLocalServer::removeServer(path);
    }
    if (!server_->listen(path))
        return fail(server_->errorString());
    return true;
}

void InstanceListener::setOnHandOver(std::function<void(const QString&)> onHandOver) {
    onHandOver_ = std::move(onHandOver);
    for (const QString& address : std::exchange(waiting_, {}))
        onHandOver_(address);
}

void InstanceListener::accept() {
    while (QLocalSocket* caller = server_->nextPendingConnection()) {
        connect(caller, &QLocalSocket::disconnected, caller, &QObject::deleteLater);
        if (findChildren<QLocalSocket*>(QString(), Qt::FindDirectChildrenOnly).size() >=
            kMaxCallers) {
            caller->abort();
            caller->deleteLater();
            continue;
        }
        caller->setParent(this);
        // A line longer than a hand-over may be is never read whole.
        caller->setReadBufferSize(kHandOverLimit + 1);
        connect(caller, &QLocalSocket::readyRead, this, [this, caller] { read(caller); });
        // One that says nothing does not hold its place for ever.
        QTimer::singleShot(kReadTimeoutMs, caller, [caller] { caller->abort(); });
        read(caller);
    }
}

void InstanceListener::read(QLocalSocket* caller) {
    if (caller->property("heard").toBool())
        return;
    if (!caller->canReadLine()) {
        if (caller->bytesAvailable() > kHandOverLimit)
            caller->abort();
        return;
    }
    const std::optional<QString> address = readHandOver(caller->readLine(kHandOverLimit + 1));
    // A caller says one line and waits for the answer; more is not a hand-over.
    if (!address || caller->bytesAvailable() > 0) {
        caller->abort();
        return;
    }
    caller->setProperty("heard", true);
    caller->write(kAnswer);
    caller->flush();
    caller->disconnectFromServer();
    // Acted on from the event loop, not inside the socket's signal: acting may ask the user.
    QTimer::singleShot(0, this, [this, address = *address] {
        if (onHandOver_)
            onHandOver_(address);
        else
            waiting_ << address;
    });
}

bool handOverToRunningCopy(const QString& folder, const QString& address, int timeoutMs) {
    QLocalSocket link;
    // The copy that holds the lock may be a moment away from listening (it has just started),
    // or its link may be one a killed copy left, not yet replaced: it is tried again a while.
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        link.connectToServer(instanceLinkPath(folder));
        if (link.waitForConnected(int(deadline.remainingTime())))
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    link.write(handOverMessage(address));
    if (!link.waitForBytesWritten(timeoutMs))
        return false;
    while (!link.canReadLine()) {
        if (!link.waitForReadyRead(timeoutMs))
            return false;
        if (link.bytesAvailable() > kAnswer.size())
            return false;
    }
    return link.readLine(kAnswer.size() + 1) == kAnswer;
}

} // namespace parvel
