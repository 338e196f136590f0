#include "session/session.h"
#include "session/wire_limit.h"

#include <QtTest>

using namespace parvel;

namespace {

const QString kHead = QStringLiteral("PRIVMSG #room :");

} // namespace

class TestWireLimit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void split_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pieces");
        QTest::addColumn<QString>("firstEnds"); // how the first piece ends, when cut
        const qsizetype room = kMaxSentLine - kHead.size() - 2;
        QTest::newRow("fits") << QString(int(room), QLatin1Char('a')) << 1 << QString();
        QTest::newRow("one byte over, no blank")
            << QString(int(room) + 1, QLatin1Char('a')) << 2 << QStringLiteral("aaa");
        QTest::newRow("2000 letters") << QString(2000, QLatin1Char('x')) << 6 << QString();
        QTest::newRow("cut moves back to a near blank")
            << QString(int(room) - 10, QLatin1Char('a')) + QStringLiteral(" ") +
                   QString(30, QLatin1Char('b'))
            << 2 << QStringLiteral("a");
        QTest::newRow("blank far from the cut is not used")
            << QStringLiteral("a ") + QString(int(room) + 50, QLatin1Char('b')) << 2
            << QStringLiteral("bbb");
        QTest::newRow("two-byte characters") << QString(400, QChar(0xE9)) << 3 << QString();
        QTest::newRow("three-byte characters") << QString(400, QChar(0x20AC)) << 4 << QString();
        // U+1F600, four bytes, two UTF-16 units.
        QString faces;
        for (int i = 0; i < 300; ++i)
            faces += QString::fromUcs4(U"\U0001F600", 1);
        QTest::newRow("four-byte characters") << faces << 4 << QString();
        QTest::newRow("CR and LF take no room")
            << QString(int(room), QLatin1Char('a')) + QStringLiteral("\r\n") << 1 << QString();
    }
    void split() {
        QFETCH(QString, text);
        QFETCH(int, pieces);
        QFETCH(QString, firstEnds);
        const QStringList got = splitForWire(kHead, text);
        QCOMPARE(got.size(), pieces);
        QCOMPARE(got.join(QString()), text);
        for (const QString& piece : got) {
            QVERIFY(!piece.isEmpty());
            QVERIFY2(Session::wireLine(kHead + piece).size() <= kMaxSentLine,
                     qPrintable(QString::number(Session::wireLine(kHead + piece).size())));
            // Never cut inside a character: each piece stands as UTF-8 on its own.
            QVERIFY(!piece.back().isHighSurrogate());
            QVERIFY(!piece.front().isLowSurrogate());
            QCOMPARE(QString::fromUtf8(piece.toUtf8()), piece);
        }
        if (!firstEnds.isEmpty())
            QVERIFY2(got.first().endsWith(firstEnds), qPrintable(got.first().right(10)));
        // Each cut but the last leaves no room for the next character, unless it is at a blank,
        // which then opens the next piece: a server strips the blanks that end a line.
        for (qsizetype i = 0; i + 1 < got.size(); ++i) {
            QVERIFY(!got[i].endsWith(QLatin1Char(' ')));
            if (got[i + 1].startsWith(QLatin1Char(' ')))
                continue;
            const QString next = got[i + 1].left(got[i + 1].front().isHighSurrogate() ? 2 : 1);
            QVERIFY(Session::wireLine(kHead + got[i] + next).size() > kMaxSentLine);
        }
    }

    void targetTooLongForAnyText() {
        const QString head =
            QStringLiteral("PRIVMSG ") + QString(400, QLatin1Char('n')) + QStringLiteral(" :");
        QVERIFY(splitForWire(head, QStringLiteral("hello")).isEmpty());
    }

    void sendLineRefusesWhatCannotLeave_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("sent");
        const auto of = [](int length) {
            return QString(length, QLatin1Char('a')) + QStringLiteral("\r\n");
        };
        QTest::newRow("at the limit") << of(kMaxSentLine - 2) << true;
        QTest::newRow("one past") << of(kMaxSentLine - 1) << false;
        QTest::newRow("server's own limit") << of(kServerLineLimit) << false;
        QTest::newRow("message to the room") << "PRIVMSG #room :!m send sn accesscode\r\n" << true;
        QTest::newRow("message without a colon") << "PRIVMSG bob hi\r\n" << true;
        QTest::newRow("message to no room") << "PRIVMSG  :!m send sn accesscode\r\n" << false;
        QTest::newRow("message with its text for a target") << "PRIVMSG :hi\r\n" << false;
        QTest::newRow("notice to nobody, any case") << "notice  :hi\r\n" << false;
        QTest::newRow("other commands unchanged") << "QUIT\r\n" << true;
    }
    void sendLineRefusesWhatCannotLeave() {
        QFETCH(QString, line);
        QFETCH(bool, sent);
        Session session;
        QSignalSpy spy(&session, &Session::lineSent);
        session.Send_Line(line);
        QCOMPARE(spy.size(), sent ? 1 : 0);
        session.Send_Automatic(line); // the first automatic line leaves at once
        QCOMPARE(spy.size(), sent ? 2 : 0);
        QCOMPARE(session.waitingLines(), 0);
    }
};

QTEST_GUILESS_MAIN(TestWireLimit)
#include "tst_wire_limit.moc"
