// TLS against a real ngircd: certificates made by the test, checked by the program.
#include "app/chat_view.h"
#include "app/list_files.h"
#include "platform/step_run.h"
#include "session/certificate_check.h"
#include "session/irc_server_list.h"
#include "support/document_runs.h"
#include "support/fake_irc.h"
#include "support/irc_fixture.h"
#include "support/test_certificates.h"
#include "support/whole_program.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSslCertificate>
#include <QtTest>

#include <memory>

using namespace parvel;
using namespace parvel::test;

namespace {

using Pair = TestCertificates::Pair;

QList<QSslCertificate> certificatesOf(const QString& file) {
    return QSslCertificate::fromPath(file);
}

} // namespace

class TestTls : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void aTrustedCertificateConnectsRegistersAndJoins();
    void refusedCertificates_data();
    void refusedCertificates();
    void anAcceptedCertificateIsAskedOnceAndRemembered();
    void aCertificateRefusedOnReturnIsNotTriedAgain();
    void aPlainPortIsNoTlsServer_data();
    void aPlainPortIsNoTlsServer();
    void encryptedAndPlainLinksOneAfterTheOther();

private:
    // An ngircd serving this certificate over TLS (and plain text on another port).
    std::unique_ptr<NgircdServer> serve(const Pair& pair, quint16 tlsPort = 0);
    // Opens ircs://127.0.0.1:port/#room as "me", trusting only the test's authority.
    void open(WholeProgram& p, quint16 port);
    static QString statusRuns(WholeProgram& p);
    // The yes/no questions asked so far.
    static QStringList questions(const WholeProgram& p);

    TestCertificates certs_;
};

void TestTls::initTestCase() {
    QString why;
    if (!QSslSocket::supportsSsl())
        QFAIL("Qt has no TLS backend (libqt6network6 with OpenSSL)");
    if (!certs_.make(&why)) {
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            QFAIL(qPrintable(why));
        QSKIP(qPrintable(why));
    }
}

std::unique_ptr<NgircdServer> TestTls::serve(const Pair& pair, quint16 tlsPort) {
    auto server = std::make_unique<NgircdServer>();
    server->useTls(pair.certificate, pair.key, certs_.dhParams, tlsPort);
    QString why;
    if (!server->start(&why)) {
        qWarning("%s", qPrintable(why));
        return nullptr;
    }
    return server;
}

void TestTls::open(WholeProgram& p, quint16 port) {
    p.session().setTrustedAuthorities(certificatesOf(certs_.authority));
    p.window().txtConnectNick->setText(QStringLiteral("me"));
    IrcUrl url{QStringLiteral("127.0.0.1"), port, QStringLiteral("#room"), {}};
    url.tls = true;
    p.app->irc().openUrl(url);
}

QString TestTls::statusRuns(WholeProgram& p) {
    return documentRuns(p.window().txtStatus->document());
}

QStringList TestTls::questions(const WholeProgram& p) {
    QStringList out;
    for (const auto& a : p.dialogs.asked)
        if (a.kind == QLatin1String("yesno"))
            out << a.text;
    return out;
}

void TestTls::aTrustedCertificateConnectsRegistersAndJoins() {
    const auto server = serve(certs_.trusted);
    QVERIFY(server);
    IrcPeer peer;
    QVERIFY(peer.connectAndRegister(server->port(), QStringLiteral("peer")));
    peer.send(QStringLiteral("JOIN #room"));
    WholeProgram p;
    open(p, server->tlsPort());
    QCOMPARE(p.window().txtConnectPort->text(), "+" + QString::number(server->tlsPort()));
    QTRY_COMPARE_WITH_TIMEOUT(p.session().currentRoom(), QStringLiteral("#room"), 10000);
    // The server itself sees a TLS client in the room.
    peer.send(QStringLiteral("WHOIS me"));
    QVERIFY(!peer.waitFor(QStringLiteral(" 319 peer me :\\S*#room")).isEmpty());
    QVERIFY(!peer.waitFor(QStringLiteral(" 275 peer me :is connected via SSL")).isEmpty());
    QVERIFY(p.session().isEncrypted());
    QTRY_VERIFY(statusRuns(p).contains(QStringLiteral("* Connecting to 127.0.0.1 (TLS)")));
    QTRY_VERIFY(statusRuns(p).contains(QStringLiteral("* Connected to 127.0.0.1 (encrypted, ") +
                                       p.session().encryptionName() + QLatin1Char(')')));
    QVERIFY(p.session().encryptionName().startsWith(QStringLiteral("TLS 1.")));
    QCOMPARE(p.window().barStatusPanel1->text(), QStringLiteral("Status - Connected (encrypted)"));
    QCOMPARE(p.window().lblStatus->text(), QStringLiteral("Status - Connected (encrypted)"));
    QVERIFY(questions(p).isEmpty());
}

void TestTls::refusedCertificates_data() {
    QTest::addColumn<QString>("certificate");
    QTest::addColumn<QString>("why");
    QTest::addColumn<bool>("asked"); // offered to be accepted by its fingerprint
    QTest::newRow("unknown issuer")
        << "unknown"
        << "the certificate's issuer is unknown (not a trusted authority)" << true;
    QTest::newRow("wrong host")
        << "wrong"
        << "the certificate is for another host (wrong.example), not 127.0.0.1" << false;
    QTest::newRow("expired") << "expired"
                             << "the certificate has expired (on 2020-02-01)" << false;
}

void TestTls::refusedCertificates() {
    QFETCH(QString, certificate);
    QFETCH(QString, why);
    QFETCH(bool, asked);
    const Pair& pair = certificate == QLatin1String("unknown") ? certs_.unknownIssuer
                       : certificate == QLatin1String("wrong") ? certs_.wrongHost
                                                               : certs_.expired;
    const auto server = serve(pair);
    QVERIFY(server);
    WholeProgram p;
    QStringList sent;
    connect(&p.session(), &Session::lineSent, this,
            [&sent](const QByteArray& l) { sent << QString::fromUtf8(l); });
    open(p, server->tlsPort());
    const QString line = QStringLiteral("[* ERROR : The certificate of 127.0.0.1 was refused: ") +
                         why + QStringLiteral("]#ff0000");
    QTRY_VERIFY_WITH_TIMEOUT(statusRuns(p).contains(line), 10000);
    QCOMPARE(p.session().state(), ConnectionState::Disconnected);
    QCOMPARE(p.window().cmdConnect->text(), QStringLiteral("Connect"));
    QTRY_COMPARE(p.window().barStatusPanel1->text(), QStringLiteral("Status - Disconnected"));
    // Not a word went to the server, not even the registration.
    QVERIFY2(sent.isEmpty(), qPrintable(sent.join(QLatin1Char('|'))));
    if (asked) {
        QTRY_COMPARE(questions(p).size(), 1);
        QVERIFY(questions(p)[0].contains(certs_.opensslFingerprint(pair.certificate)));
        QVERIFY(questions(p)[0].contains(why));
    } else {
        QTest::qWait(50); // a question would be asked on the next turn of the loop
        QVERIFY(questions(p).isEmpty());
    }
    // Declined or never offered: nothing is stored, and the next try is refused again.
    const int row = p.window().cmbConnectServer->currentIndex();
    QVERIFY(p.app->storedLists().ircServers.at(row).fingerprint.isEmpty());
}

void TestTls::anAcceptedCertificateIsAskedOnceAndRemembered() {
    auto server = serve(certs_.selfSigned);
    QVERIFY(server);
    const quint16 tlsPort = server->tlsPort();
    WholeProgram p;
    p.dialogs.yesNoAnswers.enqueue(true);
    open(p, tlsPort);
    // Asked once, with the fingerprint; accepted, the program connects again by itself.
    QTRY_COMPARE_WITH_TIMEOUT(p.session().currentRoom(), QStringLiteral("#room"), 10000);
    QCOMPARE(questions(p).size(), 1);
    const QString shown = certs_.opensslFingerprint(certs_.selfSigned.certificate);
    QVERIFY(!shown.isEmpty());
    QVERIFY(questions(p)[0].contains(shown));
    QVERIFY(
        questions(p)[0].contains(QStringLiteral("the certificate is self-signed and not trusted")));
    const int row = p.window().cmbConnectServer->currentIndex();
    const QByteArray stored = p.app->storedLists().ircServers.at(row).fingerprint;
    QCOMPARE(showFingerprint(stored), shown);
    QVERIFY(p.session().isEncrypted());

    // Stored beside the server entry, and read back from there.
    const QString file = p.home.filePath(QStringLiteral("servers-copy.txt"));
    QVERIFY(Save_IrcServers(p.app->storedLists().ircServers, file, p.dialogs));
    IrcServerList again;
    Load_IrcServers(again, file, p.dialogs);
    QCOMPARE(again.at(again.indexOf(QStringLiteral("127.0.0.1"), tlsPort, true)).fingerprint,
             stored);

    // Next time it is not asked about.
    p.window().cmdConnect->click();
    QTRY_COMPARE_WITH_TIMEOUT(p.session().state(), ConnectionState::Disconnected, 10000);
    p.window().cmdConnect->click();
    QTRY_COMPARE_WITH_TIMEOUT(p.session().state(), ConnectionState::Registered, 10000);
    QCOMPARE(questions(p).size(), 1);
    p.window().cmdConnect->click();
    QTRY_COMPARE_WITH_TIMEOUT(p.session().state(), ConnectionState::Disconnected, 10000);

    // Another certificate on the same server is asked about again; declined, nothing changes.
    server.reset();
    server = serve(certs_.otherSelfSigned, tlsPort);
    QVERIFY(server);
    p.window().cmdConnect->click();
    QTRY_COMPARE_WITH_TIMEOUT(questions(p).size(), 2, 10000);
    const QString question = questions(p)[1];
    QVERIFY(question.contains(QStringLiteral("has changed since you accepted it")));
    QVERIFY(question.contains(certs_.opensslFingerprint(certs_.otherSelfSigned.certificate)));
    QCOMPARE(p.session().state(), ConnectionState::Disconnected);
    QCOMPARE(p.app->storedLists().ircServers.at(row).fingerprint, stored);
    QVERIFY(statusRuns(p).contains(QStringLiteral("was refused: the certificate is self-signed")));
}

// ircs:// to a plain port: whether the server stays silent (as ngircd and most do, waiting
// for a line) or speaks first, the program says soon that it got no TLS answer and that the
// port may be a plain one, and sends nothing.
void TestTls::aPlainPortIsNoTlsServer_data() {
    QTest::addColumn<QString>("server");
    QTest::newRow("a silent plain server") << "silent";
    QTest::newRow("a plain server that speaks first") << "speaks";
    QTest::newRow("ngircd's plain port") << "ngircd";
}

void TestTls::aPlainPortIsNoTlsServer() {
    QFETCH(QString, server);
    FakeIrc irc;
    std::unique_ptr<NgircdServer> ngircd;
    quint16 port = irc.port();
    if (server == QLatin1String("ngircd")) {
        ngircd = serve(certs_.trusted);
        QVERIFY(ngircd);
        port = ngircd->port();
    }
    WholeProgram p;
    QStringList sent;
    connect(&p.session(), &Session::lineSent, this,
            [&sent](const QByteArray& l) { sent << QString::fromUtf8(l); });
    // Its own limit is 15 s; a server that answers with plain text fails sooner still.
    Session::Watch watch;
    watch.handshakeMs = server == QLatin1String("speaks") ? 60000 : 300;
    p.session().setWatch(watch);
    open(p, port);
    if (server == QLatin1String("speaks")) {
        QTRY_COMPARE(irc.connections(), 1);
        irc.send(0, "NOTICE AUTH :*** Looking up your hostname...\r\n");
    }
    const QString line = QStringLiteral("[* ERROR : 127.0.0.1 did not answer as a TLS server: "
                                        "port %1 may be a plain one, without TLS.]#ff0000")
                             .arg(port);
    QTRY_VERIFY_WITH_TIMEOUT(statusRuns(p).contains(line), 10000);
    QCOMPARE(p.session().state(), ConnectionState::Disconnected);
    QCOMPARE(p.window().cmdConnect->text(), QStringLiteral("Connect"));
    QTRY_COMPARE(p.window().barStatusPanel1->text(), QStringLiteral("Status - Disconnected"));
    QVERIFY2(sent.isEmpty(), qPrintable(sent.join(QLatin1Char('|'))));
    QVERIFY(irc.lines.value(0).filter(QStringLiteral("NICK")).isEmpty());
    QVERIFY(questions(p).isEmpty());
}

// Each kind of link gets the socket it needs, also when the one before was of the other kind.
void TestTls::encryptedAndPlainLinksOneAfterTheOther() {
    const auto server = serve(certs_.trusted);
    QVERIFY(server);
    WholeProgram p;
    for (const bool tls : {true, false, true}) {
        if (tls) {
            open(p, server->tlsPort());
        } else {
            p.app->irc().openUrl(
                IrcUrl{QStringLiteral("127.0.0.1"), server->port(), QStringLiteral("#room"), {}});
        }
        QTRY_COMPARE_WITH_TIMEOUT(p.session().currentRoom(), QStringLiteral("#room"), 10000);
        QCOMPARE(p.session().isEncrypted(), tls);
        p.window().cmdConnect->click();
        QTRY_COMPARE_WITH_TIMEOUT(p.session().state(), ConnectionState::Disconnected, 10000);
    }
    QVERIFY(questions(p).isEmpty());
}

QTEST_MAIN(TestTls)
// A lost link is tried again, but a server that comes back with a certificate we refuse would
// be refused on every try: the program stops there instead of knocking for ever.
void TestTls::aCertificateRefusedOnReturnIsNotTriedAgain() {
    auto server = serve(certs_.trusted);
    QVERIFY(server);
    const quint16 tlsPort = server->tlsPort();
    WholeProgram p;
    QList<qint64> waits;
    StepRun::setWaitHook([&p, &waits](StepRun& run, qint64 ms) {
        if (run.parent() != &p.app->irc().reconnect)
            return ms;
        waits << ms;
        return qint64(20);
    });
    open(p, tlsPort);
    QTRY_COMPARE_WITH_TIMEOUT(p.session().currentRoom(), QStringLiteral("#room"), 10000);
    server.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!waits.isEmpty(), 10000);
    server = serve(certs_.expired, tlsPort);
    QVERIFY(server);
    QTRY_VERIFY_WITH_TIMEOUT(statusRuns(p).contains(QStringLiteral("the certificate has expired")),
                             20000);
    const qsizetype tries = waits.size();
    QTRY_COMPARE(p.window().cmdConnect->text(), QStringLiteral("Connect"));
    QTest::qWait(300); // several of the shortened waits: none may be asked for
    QCOMPARE(waits.size(), tries);
    QCOMPARE(p.session().state(), ConnectionState::Disconnected);
    StepRun::setWaitHook({});
}

#include "tst_tls.moc"
