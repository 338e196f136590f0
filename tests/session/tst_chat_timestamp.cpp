#include "session/chat_timestamp.h"
#include "session/color_render.h"

#include "support/document_runs.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTextDocument>
#include <QtTest>

using namespace parvel;

namespace {

QString stamp(const QString& clock) {
    return QStringLiteral("\x03"
                          "15[\x03"
                          "11") +
           clock +
           QStringLiteral("\x03"
                          "15] ");
}

} // namespace

class TestChatTimestamp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void format_data() {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("am");
        QTest::addColumn<QString>("pm");
        QTest::addColumn<QString>("expected");
        const QString am = QStringLiteral("AM"), pm = QStringLiteral("PM");
        QTest::newRow("off") << false << QTime(15, 7) << am << pm << QString();
        QTest::newRow("afternoon") << true << QTime(15, 7) << am << pm << stamp("3:07PM");
        QTest::newRow("just after midnight") << true << QTime(0, 5) << am << pm << stamp("12:05AM");
        QTest::newRow("noon") << true << QTime(12, 0) << am << pm << stamp("12:00PM");
        QTest::newRow("before noon") << true << QTime(11, 59, 59) << am << pm << stamp("11:59AM");
        QTest::newRow("before midnight") << true << QTime(23, 59) << am << pm << stamp("11:59PM");
        QTest::newRow("single-digit hour") << true << QTime(9, 30) << am << pm << stamp("9:30AM");
        QTest::newRow("local designators") << true << QTime(21, 0) << QStringLiteral("vorm.")
                                           << QStringLiteral("nachm.") << stamp("9:00nachm.");
    }
    void format() {
        QFETCH(bool, enabled);
        QFETCH(QTime, time);
        QFETCH(QString, am);
        QFETCH(QString, pm);
        QFETCH(QString, expected);
        QCOMPARE(Chat_Timestamp(enabled, time, am, pm), expected);
    }

    void currentTimeUsesSystemDesignators() {
        QCOMPARE(Chat_Timestamp(false), QString());
        const QLocale locale = QLocale::system();
        const QRegularExpression shape(QStringLiteral("^\x03"
                                                      "15\\[\x03"
                                                      "11(1[0-2]|[1-9]):[0-5][0-9](%1|%2)\x03"
                                                      "15\\] $")
                                           .arg(QRegularExpression::escape(locale.amText()),
                                                QRegularExpression::escape(locale.pmText())));
        const QString text = Chat_Timestamp(true);
        QVERIFY2(shape.match(text).hasMatch(), qPrintable(text));
    }

    // A flood stamps thousands of lines within one tick: the stamp is made once per tick of
    // the steady clock, and neither clock is asked while the option is off.
    void stampMadeOncePerTick_data() {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QList<qint64>>("linesAt"); // steady ms at which each line is stamped
        QTest::addColumn<int>("steadyAsked");
        QTest::addColumn<int>("stampsMade");
        QTest::newRow("off") << false << QList<qint64>{0, 0, 5, 30, 1000} << 0 << 0;
        QTest::newRow("one tick") << true << QList<qint64>{100, 100, 101, 109} << 4 << 1;
        QTest::newRow("ticks apart") << true << QList<qint64>{100, 105, 110, 111, 500} << 5 << 3;
        QTest::newRow("clock set back") << true << QList<qint64>{100, 50, 52} << 3 << 2;
    }
    void stampMadeOncePerTick() {
        QFETCH(bool, enabled);
        QFETCH(QList<qint64>, linesAt);
        QFETCH(int, steadyAsked);
        QFETCH(int, stampsMade);
        int steadyCalls = 0;
        int stampCalls = 0;
        qsizetype line = 0;
        ChatStamp clock(ChatStamp::Clock{[&] {
                                             ++steadyCalls;
                                             return linesAt[line];
                                         },
                                         [&] {
                                             ++stampCalls;
                                             return QStringLiteral("stamp %1").arg(stampCalls);
                                         }});
        for (line = 0; line < linesAt.size(); ++line) {
            const QString text = clock.text(enabled);
            QCOMPARE(text, enabled ? QStringLiteral("stamp %1").arg(stampCalls) : QString());
        }
        QCOMPARE(steadyCalls, steadyAsked);
        QCOMPARE(stampCalls, stampsMade);
    }

    // The echo of an own chat line: the stamp's brackets light grey, the time light cyan,
    // then the line's own colour.
    void echoLineRendersInItsColours() {
        QTextDocument document;
        const QString line =
            QStringLiteral("\r\n") +
            Chat_Timestamp(true, QTime(15, 7), QStringLiteral("AM"), QStringLiteral("PM")) +
            QStringLiteral("\x03"
                           "1<me> hi");
        Color_Response(line, &document, RoomColors{});
        QCOMPARE(parvel::test::documentRuns(&document),
                 QStringLiteral("\n[[]#c0c0c0[3:07PM]#00ffff[] ]#c0c0c0[<me> hi]#000000"));
    }
};

QTEST_MAIN(TestChatTimestamp)
#include "tst_chat_timestamp.moc"
