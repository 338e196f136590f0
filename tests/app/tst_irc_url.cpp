#include "app/irc_url.h"

#include <QtTest>

using namespace parvel;

class TestIrcUrl : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("channel");
        QTest::newRow("full") << "irc://127.0.0.1:6668/#room" << true << "127.0.0.1" << 6668
                              << "#room";
        QTest::newRow("default port, no channel")
            << "irc://irc.example.net" << true << "irc.example.net" << 6667 << "";
        QTest::newRow("trailing slash")
            << "irc://irc.example.net/" << true << "irc.example.net" << 6667 << "";
        QTest::newRow("nick") << "irc://bob@h/#room" << true << "h" << 6667 << "#room";
        QTest::newRow("channel without #") << "irc://h/room" << true << "h" << 6667 << "#room";
        QTest::newRow("encoded #") << "irc://h:7000/%23room" << true << "h" << 7000 << "#room";
        QTest::newRow("TLS on its usual port")
            << "ircs://irc.example.net/#room" << true << "irc.example.net" << 6697 << "#room";
        QTest::newRow("TLS on a given port")
            << "ircs://h:7000/#room" << true << "h" << 7000 << "#room";
        QTest::newRow("TLS scheme in capitals") << "IRCS://h" << true << "h" << 6697 << "";
        QTest::newRow("other scheme") << "http://h/#room" << false << "" << 0 << "";
        QTest::newRow("no host") << "irc:///#room" << false << "" << 0 << "";
        QTest::newRow("bad port") << "irc://h:99999/#room" << false << "" << 0 << "";
        QTest::newRow("not a url") << "just words" << false << "" << 0 << "";
        QTest::newRow("channel with a blank") << "irc://h/#a%20b" << false << "" << 0 << "";
        // A link from a web page must not smuggle a second IRC line in.
        QTest::newRow("line break in the channel")
            << "irc://h/%23a%0D%0AQUIT" << false << "" << 0 << "";
        QTest::newRow("line feed in the channel") << "irc://h/#a%0Ab" << false << "" << 0 << "";
        QTest::newRow("line break in the nick")
            << "irc://bob%0D%0AQUIT@h/#room" << false << "" << 0 << "";
        QTest::newRow("NUL in the nick") << "irc://bob%00@h/#room" << false << "" << 0 << "";
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QString why;
        const auto url = parseIrcUrl(text, &why);
        QCOMPARE(url.has_value(), ok);
        if (!ok) {
            QVERIFY(why.contains(text));
            return;
        }
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, channel);
        QCOMPARE(url->host, host);
        QCOMPARE(int(url->port), port);
        QCOMPARE(url->channel, channel);
        QCOMPARE(url->tls, text.startsWith(QLatin1String("ircs"), Qt::CaseInsensitive));
        QCOMPARE(url->nick, text.contains(QLatin1Char('@')) ? QStringLiteral("bob") : QString());
    }
};

QTEST_GUILESS_MAIN(TestIrcUrl)
#include "tst_irc_url.moc"
