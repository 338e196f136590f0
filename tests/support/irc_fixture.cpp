#include "irc_fixture.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>
#include <QThread>

#include <signal.h>

namespace parvel::test {

quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool failOrSkip(const QString& why) {
    if (qEnvironmentVariable("CI") == QLatin1String("true"))
        QTest::qFail(qPrintable(why), __FILE__, __LINE__);
    else
        QTest::qSkip(qPrintable(why), __FILE__, __LINE__);
    return false;
}

bool startOrSkip(NgircdServer& server) {
    QString why;
    return server.start(&why) || failOrSkip(why);
}

NgircdServer::NgircdServer() = default;

NgircdServer::~NgircdServer() {
    stop();
}

void NgircdServer::freeze(bool frozen) {
    if (process_.state() == QProcess::NotRunning || frozen == frozen_)
        return;
    frozen_ = frozen;
    ::kill(pid_t(process_.processId()), frozen ? SIGSTOP : SIGCONT);
}

void NgircdServer::stop() {
    freeze(false); // a halted process does not hear that it should end
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(3000))
            process_.kill();
        process_.waitForFinished(1000);
    }
}

void NgircdServer::useTls(const QString& certificate, const QString& key, const QString& dhParams,
                          quint16 tlsPort) {
    tlsPort_ = tlsPort ? tlsPort : freePort();
    tlsSection_ = QStringLiteral("[SSL]\nCertFile = %1\nKeyFile = %2\nDHFile = %3\nPorts = %4\n")
                      .arg(certificate, key, dhParams)
                      .arg(tlsPort_);
}

bool NgircdServer::start(QString* why) {
    const QString exe = QStandardPaths::findExecutable(QStringLiteral("ngircd"),
                                                       {"/usr/sbin", "/usr/bin", "/sbin"});
    if (exe.isEmpty()) {
        *why = QStringLiteral("ngircd is not installed (scripts/setup.sh installs it)");
        return false;
    }
    if (port_ == 0)
        port_ = freePort();
    const QString conf = dir_.filePath(QStringLiteral("ngircd.conf"));
    QFile f(conf);
    if (!f.open(QIODevice::WriteOnly)) {
        *why = QStringLiteral("cannot write the server's configuration");
        return false;
    }
    f.write(QStringLiteral("[Global]\nName = %1\nInfo = Parvel test server\nListen = 127.0.0.1\n"
                           "Ports = %2\nMotdPhrase = Welcome to the Parvel test server\n"
                           "[Limits]\nPingTimeout = 3\nPongTimeout = 20\nMaxNickLength = 30\n"
                           "[Options]\nDNS = no\nIdent = no\nPAM = no\nRequireAuthPing = no\n"
                           "[Operator]\nName = %3\nPassword = %4\n")
                .arg(name())
                .arg(port_)
                .arg(operName(), operPassword())
                .toUtf8() +
            tlsSection_.toUtf8());
    f.close();
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(exe, {QStringLiteral("-n"), QStringLiteral("-f"), conf});
    if (!process_.waitForStarted(5000)) {
        *why = QStringLiteral("ngircd did not start");
        return false;
    }
    const QDeadlineTimer deadline(10000);
    const auto listening = [](quint16 port) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        return probe.waitForConnected(200);
    };
    while (!deadline.hasExpired()) {
        if (listening(port_) && (!tlsPort_ || listening(tlsPort_)))
            return true;
        if (process_.state() == QProcess::NotRunning)
            break;
        QThread::msleep(50);
    }
    *why = QStringLiteral("ngircd is not listening: ") + QString::fromLocal8Bit(process_.readAll());
    return false;
}

IrcPeer::IrcPeer(QObject* parent) : QObject(parent) {
    connect(&socket_, &QTcpSocket::readyRead, this, [this] {
        held_ += socket_.readAll();
        qsizetype end;
        while ((end = held_.indexOf("\r\n")) >= 0) {
            const QString line = QString::fromUtf8(held_.left(end));
            held_.remove(0, end + 2);
            if (line.startsWith(QLatin1String("PING ")))
                send(QStringLiteral("PONG ") + line.mid(5));
            lines_ << line;
        }
    });
}

bool IrcPeer::connectAndRegister(quint16 port, const QString& nick) {
    socket_.connectToHost(QHostAddress::LocalHost, port);
    if (!socket_.waitForConnected(5000))
        return false;
    send(QStringLiteral("NICK ") + nick);
    send(QStringLiteral("USER peer 0 * :Test peer"));
    return !waitFor(QStringLiteral(" (376|422) ")).isEmpty();
}

void IrcPeer::send(const QString& line) {
    socket_.write(line.toUtf8() + "\r\n");
    socket_.flush();
}

QString IrcPeer::waitFor(const QString& pattern, int timeoutMs) {
    const QRegularExpression re(pattern);
    const QDeadlineTimer deadline(timeoutMs);
    while (true) {
        for (qsizetype i = consumed_; i < lines_.size(); ++i) {
            if (re.match(lines_[i]).hasMatch()) {
                consumed_ = i + 1;
                return lines_[i];
            }
        }
        if (deadline.hasExpired())
            return QString();
        QTest::qWait(20);
    }
}

} // namespace parvel::test
