/*
 * Checks the byte scanners behind searching and line splitting: finding a needle exactly or with
 * ASCII case folded, finding the first line end or non-ASCII byte, walking through line ends, and
 * lower-casing UTF-8. Inputs are sized so that hits fall before, on and after 16, 32 and 64-byte
 * borders and in the short rest behind the last full block. Where two ways must agree, one checks
 * the other: folded search against a search in lower-cased text, and the scanner against fresh
 * searches.
 */
#include "lists/list_text.h"
#include "lists/text_search.h"

#include <QtTest>

using namespace parvel;

class TestTextSearch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void find_data() {
        QTest::addColumn<QByteArray>("hay");
        QTest::addColumn<QByteArray>("needle");
        QTest::addColumn<int>("exact");  // in the hay as it is
        QTest::addColumn<int>("folded"); // with the hay's ASCII letters in either case
        const QByteArray pad(40, 'x');
        QTest::newRow("short hay") << QByteArray("ab DivX") << QByteArray("divx") << -1 << 3;
        QTest::newRow("at the start") << "divx" + pad << QByteArray("divx") << 0 << 0;
        QTest::newRow("at the very end") << pad + "DIVX" << QByteArray("divx") << -1 << 40;
        QTest::newRow("across a 16-byte block")
            << QByteArray(14, '-') + "divx" + pad << QByteArray("divx") << 14 << 14;
        QTest::newRow("one byte") << pad + "Q" << QByteArray("q") << -1 << 40;
        QTest::newRow("needle longer than hay")
            << QByteArray("abc") << QByteArray("abcd") << -1 << -1;
        // At 40, "dxxx" has the needle's first and last byte but not its middle, so it must be
        // turned down; the real hit is at 40 + 4 + 40 = 84.
        QTest::newRow("first and last match, middle not")
            << pad + "dxxx" + pad + "dzzx" << QByteArray("dzzx") << 84 << 84;
        // "@" is 0x40 and "`" is 0x60, one bit apart just like "A" and "a". Folding by that bit
        // alone would report a false hit at 40.
        QTest::newRow("no letter folding for symbols")
            << pad + "@1" << QByteArray("`1") << -1 << -1;
        QTest::newRow("brackets are no letters") << pad + "[1]" << QByteArray("{1}") << -1 << -1;
        QTest::newRow("blank in the needle") << pad + "a PS2" << QByteArray(" ps2") << -1 << 41;
        QTest::newRow("second of two candidates")
            << pad + "ps3 ps2" << QByteArray("ps2") << 44 << 44;
        QTest::newRow("second half of a 32-byte round")
            << QByteArray(21, '-') + "svcD" + pad << QByteArray("svcd") << -1 << 21;
        // The false candidate at 0 lies in the first 16 bytes, the hit at 4 + 16 = 20 in the
        // second. Rejecting the first must not drop the other.
        QTest::newRow("candidates in both halves, hit in the second")
            << QByteArray("sxxd") + QByteArray(16, '-') + "SVCD" + pad << QByteArray("svcd") << -1
            << 20;
    }
    void find() {
        QFETCH(QByteArray, hay);
        QFETCH(QByteArray, needle);
        QFETCH(int, exact);
        QFETCH(int, folded);
        const NeedleFinder finder(needle);
        QCOMPARE(finder.find(hay), qsizetype(exact));
        QCOMPARE(finder.findFolded(hay), qsizetype(folded));
        // Lower-casing these ASCII hays keeps every byte in place, so an exact search in the
        // result must give the folded position. The needles are lower case already.
        QCOMPARE(finder.find(list_text::toLower(hay)), qsizetype(folded));
    }

    void scans_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("lineEnd");
        QTest::addColumn<int>("nonAscii");
        const QByteArray pad(70, 'x');
        QTest::newRow("none") << pad << 70 << 70;
        QTest::newRow("empty") << QByteArray() << 0 << 0;
        QTest::newRow("short, scalar only") << QByteArray("ab\ncd\xe9") << 2 << 5;
        // The carriage return itself is the line end, at 20, not the line feed after it. With no
        // high byte the second answer is the text's size, 20 + 2 + 70 = 92.
        QTest::newRow("cr before lf") << pad.left(20) + "\r\n" + pad << 20 << 92;
        QTest::newRow("lf alone past a 16-byte block") << pad.left(17) + "\n" << 17 << 18;
        // Byte 63 is the last of the first 64, where a bound one too small would miss it.
        QTest::newRow("high byte in the last of 64") << pad.left(63) + "\x80" + pad << 134 << 63;
        QTest::newRow("high byte in the tail") << pad + "\xff\r" << 71 << 70;
        QTest::newRow("both at the start") << QByteArray("\xc3\r") + pad << 1 << 0;
    }
    void scans() {
        QFETCH(QByteArray, text);
        QFETCH(int, lineEnd);
        QFETCH(int, nonAscii);
        QCOMPARE(findLineEnd(text), qsizetype(lineEnd));
        QCOMPARE(findNonAscii(text), qsizetype(nonAscii));
    }

    // The scanner must find every line end that a search from each line's start finds.
    void lineEnds_data() {
        QTest::addColumn<QByteArray>("text");
        const QByteArray pad(70, 'x');
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("no line end") << pad;
        // Each of the six bytes is a line end of its own, so "\r\n" counts as two and the
        // positions are 0 to 5.
        QTest::newRow("only line ends") << QByteArray("\r\n\n\r\r\n");
        QTest::newRow("cr lf split by the 64-byte edge") << pad.left(63) + "\r\n" + pad;
        QTest::newRow("line end first and last of 64")
            << "\n" + pad.left(62) + "\r" + pad.left(10) + "\n";
        QTest::newRow("a line longer than 64 bytes") << pad + pad + "\r\nab";
        QTest::newRow("no line end for more than 64 bytes after one") << "a\n" + pad + pad;
        QTest::newRow("short lines in the tail") << pad + "a\nb\rc\r\nd";
        // The line feed is byte 127 of 128, so the text ends exactly with a 64-byte block and
        // leaves no rest.
        QTest::newRow("line end as the very last byte") << pad + pad.left(57) + "\n";
        QByteArray many;
        // Lengths repeat every 17 lines and endings every 3, so within 51 lines each length from 0
        // to 16 meets each of the three endings.
        for (int i = 0; i < 300; ++i)
            many += QByteArray(i % 17, 'y') + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r");
        QTest::newRow("many lines of every length") << many;
    }
    void lineEnds() {
        QFETCH(QByteArray, text);
        QList<qsizetype> expected;
        for (qsizetype from = 0; from < text.size();) {
            // The search answers relative to the slice, so the line's start is added back. Without
            // a further line end it answers the slice's size, which makes e the text's size and
            // ends the loop.
            const qsizetype e = from + findLineEnd(QByteArrayView(text).sliced(from));
            expected << e;
            from = e + 1;
        }
        QList<qsizetype> found;
        // One scanner serves the whole text with rising start positions, unlike the fresh search
        // per line above.
        LineEndScanner scanner(text);
        for (qsizetype from = 0; from < text.size();) {
            const qsizetype e = scanner.next(from);
            found << e;
            from = e + 1;
        }
        QCOMPARE(found, expected);
        // Asking at the very end must answer the size again; for the empty text this is the only
        // call made.
        QCOMPARE(scanner.next(text.size()), text.size());
    }

    void lowerCase_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("lower");
        // "@", "[", "`" and "{" are the direct neighbours of the two letter ranges, so a range one
        // too wide would change them.
        QTest::newRow("ascii over a word")
            << QByteArray("AZaz@[`{09 MixedCASE") << QByteArray("azaz@[`{09 mixedcase");
        QTest::newRow("utf-8") << QByteArray("\xc3\x89T\xc3\x89")
                               << QByteArray("\xc3\xa9t\xc3\xa9");
    }
    void lowerCase() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, lower);
        QCOMPARE(list_text::toLower(text), lower);
    }
};

QTEST_GUILESS_MAIN(TestTextSearch)
#include "tst_text_search.moc"
