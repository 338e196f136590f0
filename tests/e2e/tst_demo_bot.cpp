#include "servers/server_handle_list.h"
#include "servers/server_scan.h"
#include "session/options.h"
#include "session/output_buffer.h"
#include "session/parser.h"
#include "session/request_target.h"
#include "session/session.h"
#include "session/who_list.h"
#include "support/irc_fixture.h"
#include "support/session_probe.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace parvel;
using parvel::test::IrcPeer;
using parvel::test::NgircdServer;

namespace {

const QString kRoom = QStringLiteral("#demo");

// The message text of a NOTICE to the peer from the bot; empty for any other line.
QString noticeText(const QString& line) {
    static const QRegularExpression re(QStringLiteral("^:MailBot!\\S+ NOTICE tester :(.*)$"));
    const auto m = re.match(line);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

// The demo bot of scripts/demo_bot.py on a real ngircd, asked by a plain client what Parvel
// would ask it.
class TestDemoBot : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void announcementsAreServerLines();
    void accessCodeAndVerify();
    void rangeGetsOneNoticePerItem_data();
    void rangeGetsOneNoticePerItem();

private:
    // Sends a command to the bot, then a status request as a marker; returns the notices
    // that came before the marker's answer.
    QStringList ask(const QString& command);

    NgircdServer server_;
    QTemporaryDir dir_;
    QProcess bot_;
    IrcPeer peer_;
};

void TestDemoBot::initTestCase() {
    QString why;
    if (!server_.start(&why))
        QSKIP(qPrintable(why));
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        QSKIP("python3 is not installed (scripts/setup.sh installs it)");
    // A short list of our own: item 7 is missing, as a real list may skip a number.
    QFile list(dir_.filePath(QStringLiteral("MailBot_list.txt")));
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write("MailBot's list\r\n!MailBot send <your screen name> <number>\r\n\r\n"
               "0001. Quiet River\r\n0002. Blue Garden\r\n0003. Late Harbour\r\n"
               "0004. Paper Lantern\r\n0005. Small Orchard\r\n0006. Open Signal\r\n"
               "0008. Salt Bridge\r\n");
    list.close();
    bot_.setProcessChannelMode(QProcess::ForwardedChannels);
    bot_.start(python,
               {qEnvironmentVariable("PARVEL_SOURCE_DIR") + QStringLiteral("/scripts/demo_bot.py"),
                QStringLiteral("127.0.0.1"), QString::number(server_.port()), kRoom,
                QStringLiteral("MailBot"), list.fileName(), QStringLiteral("1")});
    QVERIFY(bot_.waitForStarted(5000));
    QVERIFY(peer_.connectAndRegister(server_.port(), QStringLiteral("tester")));
    peer_.send(QStringLiteral("JOIN ") + kRoom);
    QVERIFY(!peer_.waitFor(QStringLiteral("^:tester!\\S+ JOIN :?#demo")).isEmpty());
}

void TestDemoBot::cleanupTestCase() {
    if (bot_.state() != QProcess::NotRunning) {
        bot_.terminate();
        bot_.waitForFinished(5000);
    }
}

QStringList TestDemoBot::ask(const QString& command) {
    // In lower case, as Parvel's scan writes the handle it found.
    peer_.send(QStringLiteral("PRIVMSG %1 :!mailbot %2").arg(kRoom, command));
    peer_.send(QStringLiteral("PRIVMSG %1 :!mailbot send tester status").arg(kRoom));
    const qsizetype from = peer_.lines().size();
    const QString marker = peer_.waitFor(QStringLiteral("NOTICE tester :Status for tester"));
    if (marker.isEmpty())
        return {QStringLiteral("no answer to the status request")};
    QStringList notices;
    for (qsizetype i = from; i < peer_.lines().size(); ++i) {
        const QString text = noticeText(peer_.lines()[i]);
        if (text.startsWith(QLatin1String("Status for tester")))
            break;
        if (!text.isEmpty())
            notices << text;
    }
    return notices;
}

void TestDemoBot::announcementsAreServerLines() {
    // The bot takes turns between its styles; each, as the parser shows it in the room, must
    // be found by the scan with either setting of "Restrict scanning to servers only".
    const QRegularExpression said(QStringLiteral("^:MailBot!\\S+ PRIVMSG #demo :(.*)$"));
    QStringList seen;
    while (seen.size() < 3) {
        const QString line = peer_.waitFor(said.pattern(), 10000);
        QVERIFY2(!line.isEmpty(), "the bot did not announce itself");
        const QString text = said.match(line).captured(1);
        QVERIFY2(!seen.contains(text), "the same style twice before all three");
        seen << text;
        for (const bool restrict : {false, true}) {
            Session session;
            SessionProbe::setCurrentNick(session, QStringLiteral("tester"));
            SessionProbe::setCurrentRoom(session, kRoom);
            SessionProbe::setState(session,
                                   ConnectionState::Registered); // the scan asks only in a room
            OutputBuffer buffer;
            WhoList who;
            Options options;
            ServerParser parser(session, buffer, who, options);
            parser.Parse_Response({line}, QStringLiteral("tester"));
            QCOMPARE(buffer.pending(), 1);
            ServerHandleList handles;
            options.setFlag(OptionField::RestrictScanning, restrict);
            RequestTarget target;
            target.setText(RequestTarget::Field::InfoScreenName, QStringLiteral("sn"));
            ServerScan scan(buffer, session, handles, options, target);
            QSignalSpy asked(&scan, &ServerScan::accessCodeRequested);
            QVERIFY2(scan.scanLine(buffer.oldest().text), qPrintable(buffer.oldest().text));
            QCOMPARE(handles.entries(), QStringList{QStringLiteral("mailbot")});
            QCOMPARE(asked.size(), 1);
            QCOMPARE(asked.first(),
                     (QVariantList{QStringLiteral("mailbot"), QStringLiteral("sn")}));
        }
    }
}

void TestDemoBot::accessCodeAndVerify() {
    const QStringList answer = ask(QStringLiteral("send tester accesscode"));
    QCOMPARE(answer.size(), 1);
    const QRegularExpression code(QStringLiteral("^Your access code for tester is (\\d{6})\\."));
    const auto m = code.match(answer.first());
    QVERIFY2(m.hasMatch(), qPrintable(answer.first()));

    QCOMPARE(ask(QStringLiteral("verify tester 000000")),
             QStringList{"That is not the access code for tester. Type !MailBot send tester "
                         "accesscode to get it."});
    QCOMPARE(ask(QStringLiteral("verify tester ") + m.captured(1)),
             QStringList{"tester is verified. Request away (up to 25 mails at a time)."});
}

void TestDemoBot::rangeGetsOneNoticePerItem_data() {
    QTest::addColumn<QString>("request");
    QTest::addColumn<QStringList>("notices");
    QTest::newRow("one item") << "2" << QStringList{"Mailing #2 'Blue Garden' to tester@aol.com"};
    QTest::newRow("a range, in order")
        << "3-5"
        << QStringList{"Mailing #3 'Late Harbour' to tester@aol.com",
                       "Mailing #4 'Paper Lantern' to tester@aol.com",
                       "Mailing #5 'Small Orchard' to tester@aol.com"};
    QTest::newRow("a range over a gap")
        << "6-8"
        << QStringList{"Mailing #6 'Open Signal' to tester@aol.com", "Mail #7 is not on my list.",
                       "Mailing #8 'Salt Bridge' to tester@aol.com"};
    QTest::newRow("high to low") << "5-3"
                                 << QStringList{
                                        "A range goes low to high and holds at most 25 mails."};
}

void TestDemoBot::rangeGetsOneNoticePerItem() {
    QFETCH(QString, request);
    QFETCH(QStringList, notices);
    QCOMPARE(ask(QStringLiteral("send tester ") + request), notices);
}

QTEST_MAIN(TestDemoBot)
#include "tst_demo_bot.moc"
