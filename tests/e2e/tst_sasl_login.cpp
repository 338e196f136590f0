// Logging in to an account against what real networks answer: a real InspIRCd linked to a
// real Atheme (SASL PLAIN, SASL EXTERNAL by a certificate added to the account, IDENTIFY to
// NickServ), a real ngircd that knows CAP but offers no SASL, and servers that know no CAP
// (one says so, one stays silent). Entries without an account talk CAP with each and ask for
// nothing. The whole program connects through its Connect page; a peer's WHOIS tells whether
// the server took us for the account.
#include "app/chat_view.h"
#include "app/irc_url.h"
#include "session/irc_server_list.h"
#include "session/ui/connect_page.h"
#include "session/version.h"
#include "support/document_runs.h"
#include "support/memory_passwords.h"
#include "support/services_fixture.h"
#include "support/test_certificates.h"
#include "support/whole_program.h"

#include <QDirIterator>
#include <QSslCertificate>
#include <QTextEdit>
#include <QtTest>

using namespace parvel;
using namespace parvel::test;

namespace {

const QString kAccount = QStringLiteral("parvelacct");
const QString kPassword = QStringLiteral("Sesame-7f3kq9");

QList<QSslCertificate> certificatesOf(const QString& file) {
    return QSslCertificate::fromPath(file);
}

// Every file under folder whose bytes hold text.
QStringList filesHolding(const QString& folder, const QString& text) {
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text.toUtf8()))
            found << f.fileName();
    }
    return found;
}

} // namespace

class TestSaslLogin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void login_data();
    void login();

private:
    TestCertificates certs_;
    ServicesNetwork network_;
    NgircdServer ngircd_;
    FakeIrc noCap_; // answers 421 to CAP
    FakeIrc silentCap_;
    QString clientFingerprint_;
    QStringList homes_; // the program folders of the rows, kept to be searched at the end
    QList<std::shared_ptr<WholeProgram>> programs_;
};

void TestSaslLogin::initTestCase() {
    QString why;
    if (!certs_.make(&why)) {
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            QFAIL(qPrintable(why));
        QSKIP(qPrintable(why));
    }
    network_.useTls(certs_.trusted.certificate, certs_.trusted.key);
    if (!startOrSkip(network_))
        return;
    if (!startOrSkip(ngircd_))
        return;
    silentCap_.cap = FakeIrc::Cap::Silent;
    clientFingerprint_ =
        certs_.opensslFingerprint(certs_.selfSigned.certificate).remove(QLatin1Char(':')).toLower();
    QVERIFY(!clientFingerprint_.isEmpty());
    QVERIFY2(network_.registerAccount(kAccount, kPassword, clientFingerprint_, &why),
             qPrintable(why));
}

void TestSaslLogin::cleanupTestCase() {
    programs_.clear();
    // Stopped, the daemons have written their logs and database.
    network_.stop();
    ngircd_.stop();
    // Neither the program's folders nor the servers' logs hold the password.
    for (const QString& home : std::as_const(homes_))
        QCOMPARE(filesHolding(home, kPassword), QStringList{});
    const QStringList serverFiles = filesHolding(network_.folder(), kPassword);
    QCOMPARE(serverFiles, QStringList{});
}

void TestSaslLogin::login_data() {
    QTest::addColumn<QString>("server");   // services, services TLS, ngircd, no CAP, silent
    QTest::addColumn<int>("method");       // Account::Method
    QTest::addColumn<QString>("account");  // "": the entry has none
    QTest::addColumn<QString>("password"); // "" for EXTERNAL
    QTest::addColumn<bool>("keyring");     // false: the password is asked for
    QTest::addColumn<bool>("quitOnFailure");
    QTest::addColumn<QString>("line");  // the status line that tells the login's end
    QTest::addColumn<bool>("stays");    // still connected at the end
    QTest::addColumn<bool>("loggedIn"); // the peer's WHOIS shows the account
    const int plain = int(Account::Method::SaslPlain);
    const int external = int(Account::Method::SaslExternal);
    const int nickServ = int(Account::Method::NickServ);
    QTest::newRow("PLAIN") << "services" << plain << kAccount << kPassword << true << false
                           << "* Logged in as parvelacct." << true << true;
    QTest::newRow("PLAIN, no keyring: asked at connect")
        << "services" << plain << kAccount << kPassword << false << false
        << "* Logged in as parvelacct." << true << true;
    QTest::newRow("EXTERNAL over TLS") << "services TLS" << external << kAccount << "" << true
                                       << false << "* Logged in as parvelacct." << true << true;
    QTest::newRow("wrong password: goes on")
        << "services" << plain << kAccount << "not-it" << true << false
        << "* Login failed: The server did not accept the account name \"parvelacct\" with this "
           "password. Going on without logging in."
        << true << false;
    QTest::newRow("wrong password: the entry ends the link")
        << "services" << plain << kAccount << "not-it" << true << true
        << "* ERROR : Login failed: The server did not accept the account name \"parvelacct\" "
           "with this password. The connection is ended, as this server's account asks."
        << false << false;
    QTest::newRow("unknown account")
        << "services" << plain << "nosuchacct" << kPassword << true << false
        << "* Login failed: The server did not accept the account name \"nosuchacct\" with this "
           "password. Going on without logging in."
        << true << false;
    QTest::newRow("NickServ IDENTIFY after the welcome")
        << "services" << nickServ << kAccount << kPassword << true << false
        << "* Logged in as parvelacct." << true << true;
    QTest::newRow("server without SASL")
        << "ngircd" << plain << kAccount << kPassword << true << false
        << "* Login failed: The server offers no SASL login. Going on without logging in." << true
        << false;
    QTest::newRow("server without CAP")
        << "no CAP" << plain << kAccount << kPassword << true << false
        << "* Login failed: The server knows no capabilities (CAP), so it offers no SASL login. "
           "Going on without logging in."
        << true << false;
    QTest::newRow("server without CAP that says nothing to it")
        << "silent" << plain << kAccount << kPassword << true << false
        << "* Login failed: The server let us in without an answer about capabilities, so it "
           "offers no SASL login. Going on without logging in."
        << true << false;
    // Without an account there is no login to tell of: registered and in the room as ever.
    const QString connected = QStringLiteral("You are now connected.");
    QTest::newRow("no account: InspIRCd") << "services" << plain << ""
                                          << "" << true << false << connected << true << false;
    QTest::newRow("no account: ngircd") << "ngircd" << plain << ""
                                        << "" << true << false << connected << true << false;
    QTest::newRow("no account: server without CAP")
        << "no CAP" << plain << ""
        << "" << true << false << connected << true << false;
}

void TestSaslLogin::login() {
    QFETCH(QString, server);
    QFETCH(int, method);
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(bool, keyring);
    QFETCH(bool, quitOnFailure);
    QFETCH(QString, line);
    QFETCH(bool, stays);
    QFETCH(bool, loggedIn);
    static int row = 0;
    const QString nick = QStringLiteral("pv%1").arg(++row);

    auto p = std::make_shared<WholeProgram>();
    programs_ << p;
    homes_ << p->home.path();
    MemoryPasswords passwords;
    ConnectPage& page = p->app->irc().connectPage();
    page.setPasswordStore(keyring ? &passwords : nullptr);
    p->session().setTrustedAuthorities(certificatesOf(certs_.authority));

    const bool services = server.startsWith(QLatin1String("services"));
    const bool tls = server == QLatin1String("services TLS");
    const quint16 port = tls                                 ? network_.tlsPort()
                         : services                          ? network_.port()
                         : server == QLatin1String("ngircd") ? ngircd_.port()
                         : server == QLatin1String("silent") ? silentCap_.port()
                                                             : noCap_.port();
    ServerEntry entry{QStringLiteral("127.0.0.1"), port, tls, {}};
    entry.account.name = account;
    entry.account.method = Account::Method(method);
    entry.account.quitOnFailure = quitOnFailure;
    if (entry.account.method == Account::Method::SaslExternal) {
        entry.account.certificateFile = certs_.selfSigned.certificate;
        entry.account.keyFile = certs_.selfSigned.key;
    }
    IrcServerList& servers = p->app->storedLists().ircServers;
    servers.append(entry);
    p->window().cmbConnectServer->setCurrentIndex(servers.size() - 1);
    p->window().txtConnectNick->setText(nick);
    if (keyring)
        passwords.stored.insert(ConnectPage::passwordKey(entry), password);
    else
        p->dialogs.promptAnswers.enqueue(password);
    QSignalSpy reported(&p->session(), &Session::loginReported);
    QSignalSpy dropped(&p->session(), &Session::linkDropped);
    // The room of an irc:// address is joined once the link may join: for IDENTIFY only
    // after services have answered.
    QString joinedAs = QStringLiteral("no JOIN");
    QStringList sent;
    QObject::connect(&p->session(), &Session::lineSent, &p->window(),
                     [&joinedAs, &sent, &p](const QByteArray& l) {
                         sent << QString::fromUtf8(l).trimmed();
                         if (l.startsWith("JOIN #room"))
                             joinedAs = p->session().loggedInAs();
                     });
    IrcUrl url{QStringLiteral("127.0.0.1"), port, QStringLiteral("#room"), {}};
    url.tls = tls;
    p->app->irc().openUrl(url);
    QCOMPARE(p->window().cmbConnectServer->currentIndex(), 0);

    if (account.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(p->session().isRegistered(), 20000);
    else
        QTRY_VERIFY_WITH_TIMEOUT(reported.size() + dropped.size() > 0, 20000);
    if (stays)
        QTRY_VERIFY_WITH_TIMEOUT(p->session().isRegistered(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(p->window().txtStatus->toPlainText().contains(line), 5000);
    const QString status = p->window().txtStatus->toPlainText();
    // One line tells it, and the login's own talk never reaches the screen.
    QCOMPARE(status.count(line), 1);
    QVERIFY2(
        !status.contains(QRegularExpression(QStringLiteral("AUTHENTICATE| CAP | 90[0-8] | 421 "))),
        qPrintable(status));
    // Asked only where no keyring answers, and never shown.
    QCOMPARE(p->dialogs.texts().filter(QStringLiteral("Password of the account")).size(),
             (keyring || password.isEmpty()) ? 0 : 1);
    if (!password.isEmpty())
        QVERIFY(!status.contains(password));

    if (account.isEmpty()) {
        // What the server got: capabilities asked for, nothing requested, and the
        // registration it always had.
        QCOMPARE(sent.mid(0, 4),
                 (QStringList{QStringLiteral("CAP LS 302"), QStringLiteral("NICK ") + nick,
                              QStringLiteral("USER plenty of excellent pvl_") + versionText(),
                              QStringLiteral("CAP END")}));
        QCOMPARE(sent.filter(QStringLiteral("CAP REQ")), QStringList{});
        QCOMPARE(reported.size(), 0);
    }
    if (!services || !stays) {
        QCOMPARE(p->session().isRegistered(), stays);
        if (stays)
            QTRY_COMPARE_WITH_TIMEOUT(p->session().currentRoom(), QStringLiteral("#room"), 10000);
        return;
    }
    // Logged in before registration ended (by SASL) or before any join (NickServ): the
    // server says so to anyone who asks.
    IrcPeer peer;
    QVERIFY(peer.connectAndRegister(network_.port(), nick + QStringLiteral("peer")));
    peer.send(QStringLiteral("WHOIS ") + nick);
    const QString whois = peer.waitFor(QStringLiteral(" (330|318) "));
    QCOMPARE(whois.contains(QStringLiteral(" 330 ")), loggedIn);
    if (loggedIn) {
        QVERIFY2(whois.contains(QLatin1Char(' ') + kAccount + QStringLiteral(" :")),
                 qPrintable(whois));
        QCOMPARE(p->session().loggedInAs(), kAccount);
    }
    QTRY_COMPARE_WITH_TIMEOUT(p->session().currentRoom(), QStringLiteral("#room"), 10000);
    QCOMPARE(joinedAs, loggedIn ? kAccount : QString());
}

QTEST_MAIN(TestSaslLogin)
#include "tst_sasl_login.moc"
