#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QSet>
#include <QString>

#include <functional>

#include "session/account.h"
#include "session/account_login.h"
#include "session/certificate_check.h"
#include "session/line_assembler.h"

#include <QSslCertificate>

class QSslConfiguration;
class QSslSocket;
class QTcpSocket;
class QTimer;

namespace parvel {

class StepRun;

enum class ConnectionState { Disconnected = 0, Connecting = 1, Registered = 2 };

// The one connection to an IRC server and the session state every part of the program reads.
// Only the session changes that state: the Connect page asks it to open and to quit, the
// parser tells it what the server said, and everyone else listens.
class Session : public QObject {
    Q_OBJECT
public:
    explicit Session(QObject* parent = nullptr);

    // ConnectionState: disconnected, connecting (registration not finished) or registered.
    ConnectionState state() const { return state_; }
    bool isRegistered() const { return state_ == ConnectionState::Registered; }
    // Registered and in a room: only then can a line be said to the room.
    bool inRoom() const { return isRegistered() && !currentRoom_.isEmpty(); }

    // CurrentNick: the nick the server confirmed in its welcome, or gave us since by a NICK
    // line of ours (our own change, or a rename by the server or its services).
    const QString& currentNick() const { return currentNick_; }
    // CurrentRoom: the channel we are in, empty when none (always so while disconnected).
    const QString& currentRoom() const { return currentRoom_; }
    // ConnectTicks: the millisecond tick count at the welcome; the connected time counts from it.
    qint64 connectTicks() const { return connectTicks_; }
    // AltNickTried: the alternate nick has been offered once since the last connect.
    bool altNickTried() const { return altNickTried_; }
    // The nicks offered to the server since the last connect (a 433 must not repeat one).
    bool nickTried(const QString& nick) const { return triedNicks_.contains(nick.toLower()); }
    // The last nick sent: a welcome that names no nick leaves us with this one.
    const QString& offeredNick() const { return offeredNick_; }

    // Where open() goes: a host and port, plain or over TLS. Over TLS the chain is checked
    // against the trust store and the host name; a certificate whose fingerprint is
    // acceptedFingerprint passes without a trusted issuer. With an account the link logs in:
    // by SASL before registration ends, or to the services nick after the welcome.
    struct Server {
        Server(const QString& host, quint16 port, bool tls = false,
               const QByteArray& acceptedFingerprint = {})
            : host(host), port(port), tls(tls), acceptedFingerprint(acceptedFingerprint) {}
        QString host;
        quint16 port = 0;
        bool tls = false;
        QByteArray acceptedFingerprint;
        Account account{};
        QString password{}; // held only until it has been sent
    };
    // Ends the link there was, if any, and opens one to server: the state is connecting from
    // here, and once the link is up (for TLS, once the handshake is done) CAP LS 302, NICK
    // nick and USER go out, then connected() comes. alternateNick (when not blank) is offered
    // once when a nick is refused before the welcome.
    void open(const Server& server, const QString& nick, const QString& alternateNick = {});
    // How a registered link is left: message is said to the room we are in (nothing when
    // empty or in no room), then after a second QUIT goes out, with reason when not blank.
    struct Farewell {
        QString message;
        QString reason;
    };
    // While connecting the link is closed at once and nothing is sent. Once registered the
    // farewell runs; the server's closing line or its hang-up ends the link. One farewell per
    // link: a second quit while one runs changes nothing.
    void quit(const Farewell& farewell = {});
    // The farewell while it waits to send its QUIT, else null.
    StepRun* farewell() const;
    // Ends the link at once, sending nothing (the program's end when no farewell is owed).
    void close();

    // What the parser read that decides the link's nick and life; the session draws the
    // consequences.
    // The welcome (numeric 001), nick its target or empty when it names none. The first
    // welcome of a link that names none leaves us the nick we offered; a later one keeps the
    // nick we have.
    void welcomeRead(const QString& nick);
    // The link has had its welcome: it knows our nick.
    bool isWelcomed() const { return welcomed_; }
    // Registered, and no login to the services nick is still waiting for its answer: the
    // room may be joined (readyToJoin() tells when).
    bool isReadyToJoin() const { return isRegistered() && !login_.isActive(); }
    // The account this link logged in to, empty when none.
    const QString& loggedInAs() const { return login_.loggedInAs(); }
    // The end of the server's message of the day (376), or word that it has none (422). The
    // link is registered once it has this and its welcome, whichever comes last: nothing
    // that needs registration (a join) goes out before the welcome.
    void motdEndRead();
    // A NICK line whose old nick is ours: we are now nick.
    void ownNickChangeRead(const QString& nick);
    // A nick the server refused (433) before its welcome. True while another may be offered;
    // at the kMaxRefusedNicks-th the session gives the link up, with no return.
    // The session then offers the next nick: the alternate one once, else a random one of the
    // program's name and a number that was not offered on this link.
    bool nickRefusedRead(const QString& nick);
    static constexpr int kMaxRefusedNicks = 10;
    // The server's closing line (ERROR): the link is over.
    void closingLineRead();
    // The server turned us away (465); banned() tells it.
    void bannedRead();
    // Our own JOIN of room, confirmed: we are in it.
    void ownJoinRead(const QString& room);
    // Our own PART of room, confirmed: true when it was the room we are in, which we left.
    bool ownPartRead(const QString& room);
    // We were kicked: we are in no room.
    void ownKickRead();

    // How long a link may be silent before we PING it, how long the PING may go unanswered,
    // how long connecting and registering may take, and the TLS handshake: past any of these
    // the session gives the link up.
    struct Watch {
        qint64 quietMs = 120000;
        qint64 answerMs = 60000;
        qint64 registerMs = 60000;
        qint64 handshakeMs = 15000;
        // The capability talk with its SASL login, and the services' answer to IDENTIFY:
        // past this the login is given up and registration goes on.
        qint64 loginMs = 15000;
    };
    void setWatch(const Watch& watch) { watch_ = watch; }

    // The only way out to the server. CR, LF and NUL inside the text are dropped so that no
    // handle, screen name or pasted text can end the line early and smuggle a second command;
    // the line always goes out ending in exactly one CR LF. A line longer than kMaxSentLine
    // (wire_limit.h) is not sent, and neither is a message that names no target.
    void Send_Line(const QString& text);
    // A line the program sends by itself (an access-code request): it waits in a queue and
    // leaves at the pace a server's flood limit allows, after whatever the user sends, which
    // never waits. At most kMaxWaiting lines wait; one more is dropped and counted, so that a
    // room full of forged adverts cannot keep us talking for days.
    void Send_Automatic(const QString& text);
    static constexpr int kMaxWaiting = 50;
    int waitingLines() const { return int(waiting_.size()); }
    // Automatic lines dropped on this connection because the queue was full.
    int droppedLines() const { return dropped_; }
    // What the status bar says while automatic lines wait or after some were dropped: empty
    // when neither.
    static QString waitingCaption(int lines, int dropped = 0);

    // How many lines may leave at once and the steady rate after that: each line costs
    // lineCostMs plus byteCostMs per byte of time credit, and a waiting line leaves once the
    // credit spent is within burst lines' cost.
    struct Pace {
        int burst = 4;
        int lineCostMs = 2000;
        int byteCostMs = 2; // per 100 bytes
    };
    void setPace(const Pace& pace) { pace_ = pace; }

    // Received bytes are read in pieces of at most kReadPiece, and the connection is asked to
    // hold little more than a few pieces unread, so that a reader that stops leaves the rest
    // with the server (its window closes and it stops sending) instead of in our memory.
    static constexpr qint64 kReadPiece = 16 * 1024;
    // While this says so, nothing more is read; resumeReading() takes up what waits.
    std::function<bool()> holdReading;
    void resumeReading();

    // Ends the connection there was, if any: connectionEnded() tells whatever acted on it. The
    // state stays as it is (close() ends the link as a whole).
    void closeSocket();
    bool isEncrypted() const;
    // The protocol of the encrypted link, "TLS 1.3"; empty for a plain one.
    QString encryptionName() const;
    // Why the last TLS handshake failed; empty when it did not.
    const CertificateProblem& certificateProblem() const { return certificateProblem_; }
    // The authorities a server's certificate must chain to; empty means the system's store.
    void setTrustedAuthorities(const QList<QSslCertificate>& authorities) {
        authorities_ = authorities;
    }
    // Null until the first link is opened.
    QTcpSocket* socket() const;

    // Cleans a line for the wire; public so the rule can be tested without a socket.
    static QByteArray wireLine(const QString& text);
    // Whether a cleaned line may leave: within the limit and, for a message, with a target.
    static bool sendable(const QByteArray& line);

Q_SIGNALS:
    void stateChanged(parvel::ConnectionState state);
    void nickChanged(const QString& nick);
    void roomChanged(const QString& room);
    void connected();
    // Whole received lines, in order, each decoded and without its CR LF.
    void received(const QStringList& lines);
    // The link failed (refused, dropped, a handshake refused): the session is disconnected and
    // the socket closed already. Not after the server's closing line, whose hang-up is no news.
    void socketError(const QString& description);
    // The server turned us away (465).
    void banned();
    void lineSent(const QByteArray& line);
    // The socket was closed or replaced: a run that began on that connection must send
    // nothing more.
    void connectionEnded();
    void waitingChanged(int lines, int dropped);
    // The session gave the link up; why tells the user. mayReturn: the link counts as lost,
    // so the rule for connecting again applies; false where a new try would fail the same way.
    void linkDropped(const QString& why, bool mayReturn);
    // The login of the link's account is over: ok, or failed with why; a failed login whose
    // entry ends the connection ends it with linkDropped() instead.
    void loginReported(bool ok, const QString& text);
    // Registered and, where the account identifies to services, identified (or given up).
    void readyToJoin();

private:
    // Tests put a session in a state without a server.
    friend struct SessionProbe;

    void setState(ConnectionState s);
    void setCurrentNick(const QString& nick);
    void setCurrentRoom(const QString& room);
    void setConnectTicks(qint64 ticks) { connectTicks_ = ticks; }
    void setAltNickTried(bool tried) { altNickTried_ = tried; }
    void noteNickTried(const QString& nick) { triedNicks_.insert(nick.toLower()); }
    // Sends NICK and remembers it.
    void offerNick(const QString& nick);
    QString untriedRandomNick() const;
    // Registration, once the link is up.
    void sendRegistration();
    void onSocketError();
    // Both end the connection there was, if any.
    void openConnection(const QString& host, quint16 port);
    void openEncrypted(const QString& host, quint16 port, const QByteArray& acceptedFingerprint);
    void onReadyRead();
    void write(const QByteArray& line);
    void connectTls();
    void onSslErrors(const QList<QSslError>& errors);
    // The socket's error as the user reads it; a refused certificate says what failed.
    QString errorText() const;
    // A TLS handshake that got no TLS answer.
    QString notTlsText() const;
    void sendWaiting();
    void announceWaiting();
    qint64 cost(const QByteArray& line) const;
    // The watch over the link's life (session_watch.cpp).
    void setUpWatch();
    void watchNewLink();
    void watchState(ConnectionState s);
    void heardFromServer();
    void stopWatch();
    void onQuiet();
    void dropLink(const QString& why, bool mayReturn);
    void onLoginFinished(bool ok, const QString& text);
    // Loads the client certificate of an EXTERNAL login into the TLS configuration.
    bool useClientCertificate(QSslConfiguration& config, QString* why) const;

    // Made by the open, of the kind it needs: a TLS socket loads and starts the TLS library
    // (megabytes of memory), which a plain link has no use for.
    void makeSocket(bool encrypted);
    QTcpSocket* socket_ = nullptr;
    // The same object as socket_ while the socket is a TLS one, else null.
    QSslSocket* tlsSocket_ = nullptr;
    bool tls_ = false;
    QString tlsHost_;
    quint16 tlsPort_ = 0;
    QByteArray acceptedFingerprint_;
    CertificateProblem certificateProblem_;
    QList<QSslCertificate> authorities_;
    ConnectionState state_ = ConnectionState::Disconnected;
    QString currentNick_;
    QString offeredNick_;
    QString registerNick_; // the nicks of the last open()
    QString alternateNick_;
    QPointer<StepRun> farewell_;
    QString currentRoom_;
    qint64 connectTicks_ = 0;
    bool altNickTried_ = false;
    QSet<QString> triedNicks_;
    bool welcomed_ = false;
    bool motdEnded_ = false;
    int refusedNicks_ = 0;
    Watch watch_;
    QTimer* registerTimer_ = nullptr;
    QTimer* handshakeTimer_ = nullptr;
    QTimer* quietTimer_ = nullptr;
    QTimer* loginTimer_ = nullptr;
    AccountLogin login_;
    Account account_;          // of the last open()
    QString password_;         // until registration hands it to the login
    quint64 linkNumber_ = 0;   // counts connections, so a line read knows whether its link ended
    bool pinged_ = false;      // our PING is out, unanswered
    bool handshaking_ = false; // the TLS handshake of an open connection is under way
    LineAssembler assembler_;
    Pace pace_;
    QQueue<QByteArray> waiting_;
    int dropped_ = 0;
    int announced_ = 0; // the counts waitingChanged last told
    int announcedDropped_ = 0;
    QTimer* paceTimer_;
    QElapsedTimer clock_;
    qint64 creditUntil_ = 0; // clock_ time until which the lines sent so far are paid for
};

} // namespace parvel
