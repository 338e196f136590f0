#pragma once

#include <QObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTcpSocket>
#include <QTemporaryDir>

namespace parvel::test {

// A real ngircd on a free loopback port, configured in a temporary folder and stopped with
// the fixture.
class NgircdServer {
public:
    NgircdServer();
    ~NgircdServer();

    // Before start: also listen for TLS with this certificate, on tlsPort or a free port.
    void useTls(const QString& certificate, const QString& key, const QString& dhParams,
                quint16 tlsPort = 0);
    // Starts the server and waits until it accepts connections; false with a reason on failure.
    // A server started again after stop() listens on the same port.
    bool start(QString* why);
    // Ends the server as a restart does: every client gets its closing line and is dropped.
    void stop();
    // Halts the server where it stands, as a hung server or a dead route does: its
    // connections stay open and nothing is answered. False lets it run on.
    void freeze(bool frozen);
    quint16 port() const { return port_; }
    quint16 tlsPort() const { return tlsPort_; }
    QString name() const { return QStringLiteral("irc.test.local"); }
    // An IRC operator of the server (OPER name password), who may ban with KLINE.
    static QString operName() { return QStringLiteral("tester"); }
    static QString operPassword() { return QStringLiteral("testpass"); }

private:
    QTemporaryDir dir_;
    QProcess process_;
    quint16 port_ = 0;
    quint16 tlsPort_ = 0;
    QString tlsSection_;
    bool frozen_ = false;
};

// The other people in the room: a plain client driven by the test.
class IrcPeer : public QObject {
    Q_OBJECT
public:
    explicit IrcPeer(QObject* parent = nullptr);

    bool connectAndRegister(quint16 port, const QString& nick);
    void send(const QString& line);
    // Waits for a received line matching pattern (searching lines already received first) and
    // returns it; empty on time-out. Matched lines are consumed.
    QString waitFor(const QString& pattern, int timeoutMs = 10000);
    const QStringList& lines() const { return lines_; }

private:
    QTcpSocket socket_;
    QByteArray held_;
    QStringList lines_;
    qsizetype consumed_ = 0;
};

// Starts server for a test run: on failure the run fails in CI (where ngircd is installed) and
// is skipped elsewhere, and the caller returns at once.
bool startOrSkip(NgircdServer& server);
// What a server that would not start does to the run, as above, why telling it; false.
bool failOrSkip(const QString& why);

// A free loopback port at the time of asking.
quint16 freePort();

} // namespace parvel::test
