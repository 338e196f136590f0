#include "session/display_tick.h"

#include "support/document_runs.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

using namespace parvel;
using parvel::test::documentRuns;

class TestDisplayTick : public QObject {
    Q_OBJECT
private:
    QTextDocument status_;
    QTextDocument room_;
    OutputBuffer buffer_;

    std::optional<int> tick(bool parsing = false, const RoomColors& colors = {}) {
        return displayOldest(buffer_, parsing, &status_, &room_, colors);
    }

private Q_SLOTS:
    void init() {
        status_.clear();
        room_.clear();
        buffer_ = OutputBuffer();
    }

    void routing_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("inStatus");
        QTest::addColumn<bool>("inRoom");
        QTest::addColumn<int>("cue");
        QTest::newRow("0 both") << 0 << true << true << -1;
        QTest::newRow("1 status") << 1 << true << false << -1;
        QTest::newRow("2 room") << 2 << false << true << -1;
        QTest::newRow("3 message") << 3 << false << true << 3;
        QTest::newRow("4 notice") << 4 << false << true << 2;
        QTest::newRow("5 server found") << 5 << false << true << 4;
        QTest::newRow("6 connection") << 6 << true << false << 5;
        QTest::newRow("7 disconnection") << 7 << true << true << 6;
        QTest::newRow("8 join") << 8 << false << true << 0;
        QTest::newRow("9 part") << 9 << false << true << 1;
        QTest::newRow("12 unseen") << 12 << false << false << -1;
        QTest::newRow("255 unseen") << 255 << false << false << -1;
    }
    void routing() {
        QFETCH(int, kind);
        QFETCH(bool, inStatus);
        QFETCH(bool, inRoom);
        QFETCH(int, cue);
        buffer_.Buffer_Line(QStringLiteral("\r\n\x03"
                                           "4line"),
                            LineKind(kind));
        QCOMPARE(tick(), std::optional<int>(cue));
        const QString shown = QStringLiteral("\n[line]#ff0000");
        QCOMPARE(documentRuns(&status_), inStatus ? shown : QString());
        QCOMPARE(documentRuns(&room_), inRoom ? shown : QString());
        QVERIFY(buffer_.isEmpty());
    }

    void statusIsWrittenBeforeRoom_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("0") << 0;
        QTest::newRow("7") << 7;
    }
    void statusIsWrittenBeforeRoom() {
        QFETCH(int, kind);
        QStringList order;
        connect(&status_, &QTextDocument::contentsChanged, this, [&] { order << "status"; });
        connect(&room_, &QTextDocument::contentsChanged, this, [&] { order << "room"; });
        buffer_.Buffer_Line(QStringLiteral("\r\nboth"), LineKind(kind));
        tick();
        disconnect(&status_, nullptr, this, nullptr);
        disconnect(&room_, nullptr, this, nullptr);
        QVERIFY(!order.isEmpty());
        QCOMPARE(order.first(), QStringLiteral("status"));
        QCOMPARE(order.last(), QStringLiteral("room"));
    }

    void nothingLeavesWhileParsing() {
        buffer_.Buffer_Line(QStringLiteral("\r\nwaiting"), LineKind::Room);
        QCOMPARE(tick(true), std::nullopt);
        QCOMPARE(buffer_.pending(), 1);
        QVERIFY(room_.isEmpty());
        QCOMPARE(tick(false), std::optional<int>(-1));
        QCOMPARE(room_.toPlainText(), QStringLiteral("\nwaiting"));
    }

    void emptyBufferLeavesWindowsAlone() {
        Color_Response(QStringLiteral("\r\nbefore"), &room_, RoomColors{});
        QCOMPARE(tick(), std::nullopt);
        QVERIFY(status_.isEmpty());
        QCOMPARE(room_.toPlainText(), QStringLiteral("\nbefore"));
    }

    void blankLineIsConsumedUnseen_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("cue");
        QTest::newRow("empty, room") << QString() << 2 << -1;
        QTest::newRow("blanks, message") << QStringLiteral("   ") << 3 << 3;
        QTest::newRow("empty, both") << QString() << 0 << -1;
    }
    void blankLineIsConsumedUnseen() {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(int, cue);
        buffer_.Buffer_Line(text, LineKind(kind));
        buffer_.Buffer_Line(QStringLiteral("\r\nnext"), LineKind::Room);
        QCOMPARE(tick(), std::optional<int>(cue));
        QCOMPARE(buffer_.pending(), 1);
        QVERIFY(status_.toPlainText().trimmed().isEmpty());
        QVERIFY(room_.toPlainText().trimmed().isEmpty());
        tick();
        QCOMPARE(room_.toPlainText().trimmed(), QStringLiteral("next"));
    }

    void oneLinePerCallOldestFirst() {
        buffer_.Buffer_Line(QStringLiteral("\r\nfirst"), LineKind::Room);
        buffer_.Buffer_Line(QStringLiteral("\r\nsecond"), LineKind::Room);
        buffer_.Buffer_Line(QStringLiteral("\r\nthird"), LineKind::Status);
        tick();
        QCOMPARE(room_.toPlainText(), QStringLiteral("\nfirst"));
        QCOMPARE(buffer_.pending(), 2);
        tick();
        QCOMPARE(room_.toPlainText(), QStringLiteral("\nfirst\nsecond"));
        QVERIFY(status_.isEmpty());
        tick();
        QCOMPARE(status_.toPlainText(), QStringLiteral("\nthird"));
        QVERIFY(buffer_.isEmpty());
    }

    // Dropping bold and underline must not join a bare CR and LF of a received line into a
    // line break of its own.
    void droppedCodesJoinNoLineBreak_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("bold") << QStringLiteral("\r\nx\r\x02\n<op> hi");
        QTest::newRow("underline") << QStringLiteral("\r\nx\r\x1f\n<op> hi");
        QTest::newRow("both") << QStringLiteral("\r\nx\r\x02\x1f\x02\n<op> hi");
        QTest::newRow("coloured") << QStringLiteral("\r\n\x03"
                                                    "4x\r\x02\n<op> hi");
    }
    void droppedCodesJoinNoLineBreak() {
        QFETCH(QString, text);
        buffer_.Buffer_Line(text, LineKind::StatusAndRoom);
        tick();
        const QString shown =
            QStringLiteral("x") + QChar(0x21B5) + QChar(0x21B5) + QStringLiteral("<op> hi");
        for (const QTextDocument* document : {&status_, &room_}) {
            QCOMPARE(document->blockCount(), 2);
            QCOMPARE(document->lastBlock().text(), shown);
        }
    }

    void boldAndUnderlineAreDropped_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain line") << QStringLiteral("\r\n\x02"
                                                      "bo\x02ld \x1fu\x1f")
                                    << QStringLiteral("\n[bold u]#000000");
        // Removed before the codes are read, so a bold inside a code no longer splits it.
        QTest::newRow("inside a code") << QStringLiteral("\r\n\x03\x02"
                                                         "4red")
                                       << QStringLiteral("\n[red]#ff0000");
        QTest::newRow("between digits") << QStringLiteral("\r\n\x03"
                                                          "1\x1f"
                                                          "2blue")
                                        << QStringLiteral("\n[blue]#0000ff");
    }
    void boldAndUnderlineAreDropped() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        buffer_.Buffer_Line(text, LineKind::Room);
        tick();
        QCOMPARE(documentRuns(&room_), expected);
    }

    // The status window has no colours of its own here: the room window's decide.
    void statusFallbackJudgedByRoomColours() {
        buffer_.Buffer_Line(QStringLiteral("\r\n\x03"
                                           "1dark"),
                            LineKind::Status);
        tick(false, RoomColors{QColor(0, 0, 0), QColor(255, 255, 0)});
        QCOMPARE(documentRuns(&status_), QStringLiteral("\n[dark]#ffff00"));
    }
};

QTEST_MAIN(TestDisplayTick)
#include "tst_display_tick.moc"
