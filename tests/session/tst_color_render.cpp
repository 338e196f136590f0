#include "session/color_render.h"

#include "support/document_runs.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

using namespace parvel;
using parvel::test::documentRuns;

namespace {

// "fg:text" per piece joined with "|"; "-" stands for a piece without a number.
QString describe(const QList<ColorPiece>& pieces) {
    QStringList parts;
    for (const ColorPiece& p : pieces)
        parts.append((p.foreground ? QString::number(*p.foreground) : QStringLiteral("-")) +
                     QLatin1Char(':') + p.text);
    return parts.join(QLatin1Char('|'));
}

QString s(const char* latin1) {
    return QString::fromLatin1(latin1);
}

} // namespace

class TestColorRender : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void colorTable_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QColor>("expected");
        const QList<QColor> base = {
            {255, 255, 255}, {0, 0, 0},     {0, 0, 128},     {0, 128, 0},
            {255, 0, 0},     {128, 0, 0},   {128, 0, 128},   {255, 125, 0},
            {255, 255, 0},   {0, 255, 0},   {0, 128, 128},   {0, 255, 255},
            {0, 0, 255},     {255, 0, 255}, {128, 128, 128}, {192, 192, 192},
        };
        for (int n = 0; n < 16; ++n)
            QTest::addRow("%d", n) << n << base[n];
        QTest::newRow("16 repeats white") << 16 << QColor(255, 255, 255);
        QTest::newRow("20 repeats red") << 20 << QColor(255, 0, 0);
        QTest::newRow("31 repeats silver") << 31 << QColor(192, 192, 192);
        for (int n : {23, 39, 55, 71, 87})
            QTest::addRow("%d olive, not orange", n) << n << QColor(128, 128, 0);
        QTest::newRow("98 repeats navy") << 98 << QColor(0, 0, 128);
        QTest::newRow("99 black") << 99 << QColor(0, 0, 0);
        QTest::newRow("above 99 black") << 150 << QColor(0, 0, 0);
    }
    void colorTable() {
        QFETCH(int, number);
        QFETCH(QColor, expected);
        QCOMPARE(colorForNumber(number).name(), expected.name());
    }

    void pieces_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Each line begins with CR LF like the program's own; that first piece has no number.
        QTest::newRow("foreground and background") << s("\r\n\x03"
                                                        "4,1word")
                                                   << s("1:\r\n|4:word");
        QTest::newRow("two digits") << s("\r\n\x03"
                                         "12word")
                                    << s("1:\r\n|12:word");
        QTest::newRow("digit then space") << s("\r\n\x03"
                                               "1 word")
                                          << s("1:\r\n|1: word");
        QTest::newRow("comma without digit stays") << s("\r\n\x03"
                                                        "5,x")
                                                   << s("1:\r\n|5:,x");
        QTest::newRow("letter after code") << s("\r\n\x03"
                                                "word")
                                           << s("1:\r\n|1:word");
        QTest::newRow("three digits") << s("\r\n\x03"
                                           "123word")
                                      << s("1:\r\n|12:3word");
        QTest::newRow("space then digit") << s("\r\n\x03"
                                               " 5word")
                                          << s("1:\r\n|5:5word");
        QTest::newRow("minus then digit") << s("\r\n\x03"
                                               "-5word")
                                          << s("1:\r\n|5:5word");
        QTest::newRow("two-digit pair") << s("\r\n\x03"
                                             "12,05word")
                                        << s("1:\r\n|12:word");
        QTest::newRow("background three digits") << s("\r\n\x03"
                                                      "4,123x")
                                                 << s("1:\r\n|4:3x");
        QTest::newRow("space after comma") << s("\r\n\x03"
                                                "4, 5x")
                                           << s("1:\r\n|4:, 5x");
        QTest::newRow("code at the end") << s("\r\nhi\x03") << s("1:\r\nhi|1:");
        QTest::newRow("codes back to back") << s("\r\n\x03\x03"
                                                 "4red")
                                            << s("1:\r\n|1:|4:red");
        QTest::newRow("colour 99") << s("\r\n\x03"
                                        "99x")
                                   << s("1:\r\n|99:x");
        QTest::newRow("number in the first piece") << s("5abc\x03"
                                                        "4x")
                                                   << s("5:abc|4:x");
        QTest::newRow("plain ends the colour") << s("\r\n\x0f\x03"
                                                    "4re\x0f"
                                                    "d")
                                               << s("1:\r\n|1:|4:re|1:d");
        QTest::newRow("plain then a new colour") << s("\r\n\x03"
                                                      "4red\x0f plain \x03"
                                                      "12blue")
                                                 << s("1:\r\n|4:red|1: plain |12:blue");
        QTest::newRow("plain after a colour is no number") << s("\r\n\x03"
                                                                "4a\x0f"
                                                                "5b")
                                                           << s("1:\r\n|4:a|1:5b");
        QTest::newRow("plain dropped without a code") << s("\r\nab\x0f"
                                                           "c")
                                                      << s("-:\r\nabc");
        // Formatting that is not drawn is dropped, on either path.
        QTest::newRow("reverse") << s("\r\na\x16"
                                      "b\x16")
                                 << s("-:\r\nab");
        QTest::newRow("italic") << s("\r\n\x1d"
                                     "it")
                                << s("-:\r\nit");
        QTest::newRow("strikethrough") << s("\r\n\x1e"
                                            "gone")
                                       << s("-:\r\ngone");
        QTest::newRow("monospace") << s("\r\n\x11"
                                        "code")
                                   << s("-:\r\ncode");
        QTest::newRow("bold and underline") << s("\r\n\x02"
                                                 "b\x1f"
                                                 "u")
                                            << s("-:\r\nbu");
        QTest::newRow("CTCP delimiter") << s("\r\n\x01"
                                             "VERSION\x01")
                                        << s("-:\r\nVERSION");
        QTest::newRow("hex colour with its digits") << s("\r\n\x04"
                                                         "FF8000orange")
                                                    << s("-:\r\norange");
        QTest::newRow("hex colour with a background") << s("\r\n\x04"
                                                           "ff0000,00FF00x")
                                                      << s("-:\r\nx");
        QTest::newRow("hex colour alone") << s("\r\na\x04 b") << s("-:\r\na b");
        QTest::newRow("hex colour inside a coloured line") << s("\r\n\x03"
                                                                "4re\x04"
                                                                "00ff00d")
                                                           << s("1:\r\n|4:red");
        QTest::newRow("no code at all") << s("\r\n5,1 hello") << s("-:\r\n5,1 hello");
        QTest::newRow("empty") << QString() << s("-:");
    }
    void pieces() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(describe(colorPieces(text)), expected);
    }

    void render_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("roomText");
        QTest::addColumn<QString>("expected");
        const QColor white(255, 255, 255), black(0, 0, 0), navy(0, 0, 128), yellow(255, 255, 0);
        QTest::newRow("no code: black even on a black room")
            << s("\r\nhello") << black << yellow << s("\n[hello]#000000");
        QTest::newRow("white on a white room falls back") << s("\r\n\x03"
                                                               "0white")
                                                          << white << navy << s("\n[white]#000080");
        QTest::newRow("white on a black room stays") << s("\r\n\x03"
                                                          "0white")
                                                     << black << yellow << s("\n[white]#ffffff");
        QTest::newRow("black text on a black room falls back")
            << s("\r\n\x03"
                 "word")
            << black << yellow << s("\n[word]#ffff00");
        QTest::newRow("a number above the table on a black room")
            << s("\r\n\x03"
                 "99x")
            << black << yellow << s("\n[x]#ffff00");
        QTest::newRow("pieces keep their colours")
            << s("\r\n\x03"
                 "4,1red\x03"
                 "12blue")
            << white << black << s("\n[red]#ff0000[blue]#0000ff");
        QTest::newRow("markup is text on the coded path")
            << s("\r\n\x03"
                 "1<b>x</b>")
            << white << black << s("\n[<b>x</b>]#000000");
        QTest::newRow("markup is text on the plain path")
            << s("\r\n<b>x</b> &amp;") << white << black << s("\n[<b>x</b> &amp;]#000000");
        QTest::newRow("other control characters stay") << s("\r\na\x07"
                                                            "b")
                                                       << white << black
                                                       << s("\n[a\x07"
                                                            "b]#000000");
        QTest::newRow("plain ends the colour in the window")
            << s("\r\n\x03"
                 "4red\x0f plain")
            << black << yellow << s("\n[red]#ff0000[ plain]#ffff00");
    }
    void render() {
        QFETCH(QString, text);
        QFETCH(QColor, background);
        QFETCH(QColor, roomText);
        QFETCH(QString, expected);
        QTextDocument document;
        Color_Response(text, &document, RoomColors{background, roomText});
        QCOMPARE(documentRuns(&document), expected);
    }

    void renderAppendsLineAfterLine() {
        QTextDocument document;
        const RoomColors room;
        Color_Response(s("\r\n\x03"
                         "4one"),
                       &document, room);
        Color_Response(s("\r\ntwo"), &document, room);
        Color_Response(s("\r\n\x03"
                         "3three"),
                       &document, room);
        QCOMPARE(documentRuns(&document), s("\n[one]#ff0000\n[two]#000000\n[three]#008000"));
        QCOMPARE(documentLineCount(&document), 4);
    }

    // A received line is one line in the window whatever it carries: only the CR LF that
    // starts each buffered text breaks the line. U+21B5 marks where a break was smuggled in.
    void receivedLineStaysOneLine_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString mark(QChar(0x21B5));
        const QString forged = QStringLiteral("<op> hi");
        const auto row = [&](const char* name, QChar separator) {
            QTest::newRow(name) << QStringLiteral("\r\nhello") + separator + forged
                                << QStringLiteral("hello") + mark + forged;
        };
        row("line separator", QChar(0x2028));
        row("paragraph separator", QChar(0x2029));
        row("bare CR", QLatin1Char('\r'));
        row("bare LF", QLatin1Char('\n'));
        row("next line", QChar(0x85));
        row("vertical tab", QLatin1Char('\v'));
        row("form feed", QLatin1Char('\f'));
        row("frame start", QChar(0xFDD0));
        row("frame end", QChar(0xFDD1));
        QTest::newRow("coloured piece")
            << QStringLiteral("\r\n\x03"
                              "4red\u2028\x03"
                              "3green\r")
            << QStringLiteral("red") + mark + QStringLiteral("green") + mark;
        QTest::newRow("LF then CR is no line end")
            << QStringLiteral("\r\na\n\rb")
            << QStringLiteral("a") + mark + mark + QStringLiteral("b");
    }
    void receivedLineStaysOneLine() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QTextDocument document;
        Color_Response(QStringLiteral("\r\nbefore"), &document, RoomColors{});
        Color_Response(text, &document, RoomColors{});
        Color_Response(QStringLiteral("\r\nafter"), &document, RoomColors{});
        // The empty first block, then one block per line.
        QCOMPARE(document.blockCount(), 4);
        QCOMPARE(document.findBlockByNumber(2).text(), shown);
        QCOMPARE(document.findBlockByNumber(3).text(), QStringLiteral("after"));
    }

    // A view follows the document on each change; a line is one change however many
    // colours it holds, and every run still gets its colour.
    void manyColoursAreOneChange() {
        QTextDocument document;
        Color_Response(s("\r\nfirst"), &document, RoomColors{});
        QString line = s("\r\n");
        QString expected = s("\n[first]#000000\n");
        for (int i = 0; i < 2000; ++i) {
            line += QStringLiteral("\x03%1c%2").arg(i % 2 ? 4 : 12).arg(i);
            expected += QStringLiteral("[c%1]%2").arg(i).arg(i % 2 ? s("#ff0000") : s("#0000ff"));
        }
        int changes = 0;
        connect(&document, &QTextDocument::contentsChanged, this, [&changes] { ++changes; });
        Color_Response(line, &document, RoomColors{});
        QCOMPARE(changes, 1);
        QCOMPARE(documentRuns(&document), expected);
        QCOMPARE(documentLineCount(&document), 3);
    }

    // The layout's cost grows with the formats in a block: neighbours of one colour are one
    // fragment, and a line of more runs than kMostFormattedRuns is one fragment whose runs
    // are kept with its block; what is shown stays run for run.
    void manyRunsAreFewFragments_data() {
        QTest::addColumn<QString>("before"); // rendered first, into the same document
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("fragments"); // in the line's (last) block
        QTest::addColumn<QString>("expected");
        const auto alternating = [](int runs, const QString& head) {
            QString line = head, shown;
            for (int i = 0; i < runs; ++i) {
                line += QStringLiteral("\x03%1c%2").arg(i % 2 ? 4 : 12).arg(i);
                shown += QStringLiteral("[c%1]%2").arg(i).arg(i % 2 ? s("#ff0000") : s("#0000ff"));
            }
            return std::pair{line, shown};
        };
        const int most = kMostFormattedRuns;
        const auto [few, fewShown] = alternating(10, s("\r\n"));
        QTest::newRow("a few runs") << QString() << few << 10 << s("\n") + fewShown;
        const auto [atMost, atMostShown] = alternating(most, s("\r\n"));
        QTest::newRow("as many as laid out")
            << QString() << atMost << most << s("\n") + atMostShown;
        const auto [over, overShown] = alternating(most + 1, s("\r\n"));
        QTest::newRow("one run more") << QString() << over << 1 << s("\n") + overShown;
        const auto [storm, stormShown] = alternating(20000, s("\r\n"));
        QTest::newRow("a storm") << QString() << storm << 1 << s("\n") + stormShown;
        const auto [tail, tailShown] = alternating(most + 1, QString());
        QTest::newRow("appended to a line") << s("\r\n\x03"
                                                 "3head")
                                            << tail << 2 << s("\n[head]#008000") + tailShown;
        const auto [twoLines, twoLinesShown] = alternating(most + 1, s("\r\nx\r\n"));
        QTest::newRow("a text of two lines keeps its formats")
            << QString() << twoLines << most + 1 << s("\n[x]#000000\n") + twoLinesShown;
        QTest::newRow("neighbours of one colour") << QString()
                                                  << s("\r\n\x03"
                                                       "4a\x03"
                                                       "04b\x03"
                                                       "4,2c\x03"
                                                       "12d")
                                                  << 2 << s("\n[abc]#ff0000[d]#0000ff");
    }
    void manyRunsAreFewFragments() {
        QFETCH(QString, before);
        QFETCH(QString, line);
        QFETCH(int, fragments);
        QFETCH(QString, expected);
        QTextDocument document;
        Color_Response(before, &document, RoomColors{});
        Color_Response(line, &document, RoomColors{});
        QCOMPARE(documentRuns(&document), expected);
        int count = 0;
        for (auto it = document.lastBlock().begin(); !it.atEnd(); ++it)
            ++count;
        QCOMPARE(count, fragments);
        // Trimming the lines before it leaves the line and its runs together.
        removeDocumentLines(&document, 0, documentLineCount(&document) - 1);
        QCOMPARE(documentRuns(&document),
                 expected.mid(expected.lastIndexOf(QLatin1Char('\n')) + 1));
    }

    void removeLines_data() {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("middle") << 3 << 5 << s("L0 L1 L2 L8 L9");
        QTest::newRow("from the top") << 0 << 2 << s("L2 L3 L4 L5 L6 L7 L8 L9");
        QTest::newRow("through the end") << 7 << 5 << s("L0 L1 L2 L3 L4 L5 L6");
        QTest::newRow("only the last") << 9 << 1 << s("L0 L1 L2 L3 L4 L5 L6 L7 L8");
        QTest::newRow("everything") << 0 << 10 << s("");
        QTest::newRow("past the end") << 10 << 3 << s("L0 L1 L2 L3 L4 L5 L6 L7 L8 L9");
        QTest::newRow("nothing") << 4 << 0 << s("L0 L1 L2 L3 L4 L5 L6 L7 L8 L9");
    }
    void removeLines() {
        QFETCH(int, first);
        QFETCH(int, count);
        QFETCH(QString, expected);
        QTextDocument document;
        QStringList lines;
        for (int i = 0; i < 10; ++i)
            lines.append(QStringLiteral("L%1").arg(i));
        appendColoredText(&document, lines.join(QLatin1Char('\n')), Qt::red);
        removeDocumentLines(&document, first, count);
        QCOMPARE(document.toPlainText().split(QLatin1Char('\n')).join(QLatin1Char(' ')), expected);
        // Text that stays keeps its colour.
        if (!expected.isEmpty())
            QVERIFY(documentRuns(&document).endsWith(s("]#ff0000")));
    }
};

QTEST_MAIN(TestColorRender)
#include "tst_color_render.moc"
