#include "chunk_device.h"
#include "lists/list_parser.h"
#include "lists/server_list_model.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace parvel;

namespace {

QStringList itemsOf(const ListData& data) {
    QStringList out;
    for (qsizetype r = 0; r < data.size(); ++r)
        out << QString::fromUtf8(data.mail(r).toByteArray()) + QLatin1Char('|') +
                   QString::fromUtf8(data.title(r).toByteArray());
    return out;
}

QStringList load(const QByteArray& file, qint64 chunk = 1 << 20, ListLoadResult* result = nullptr,
                 qint64 failAfter = -1) {
    ChunkDevice device(file, chunk, failAfter);
    ListData data;
    const ListLoadResult r = Load_ListFile(device, data);
    if (result)
        *result = r;
    return itemsOf(data);
}

// The lines of a file as the blocks hand them out, each block cut at CR, LF and CR LF; a
// block that does not end at a line end (only the last may) is marked with "<cut>".
QList<QByteArray> blockLines(const QByteArray& file, qint64 chunk, qsizetype blockSize,
                             bool* failed = nullptr, qint64 failAfter = -1) {
    ChunkDevice device(file, chunk, failAfter);
    ListBlockReader reader(device, blockSize);
    QList<QByteArray> lines;
    QByteArrayView block;
    while (reader.next(&block)) {
        qsizetype b = 0;
        for (qsizetype i = 0; i < block.size(); ++i) {
            if (block[i] != '\r' && block[i] != '\n')
                continue;
            lines << block.sliced(b, i - b).toByteArray();
            if (block[i] == '\r' && i + 1 < block.size() && block[i + 1] == '\n')
                ++i;
            b = i + 1;
        }
        if (b < block.size())
            lines << block.sliced(b).toByteArray() + "<cut>";
    }
    if (failed)
        *failed = reader.failed();
    return lines;
}

QByteArray fillerLines(int n) {
    QByteArray out;
    for (int i = 0; i < n; ++i)
        out += "filler line\r\n";
    return out;
}

} // namespace

class TestListParser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void itemLine_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("tabs");
        QTest::addColumn<QString>("expected"); // "mail|title", or empty when ignored
        QTest::newRow("point and br")
            << QByteArray("12. Some Title<br>") << false << "12|Some Title";
        QTest::newRow("brackets, inner blanks kept")
            << QByteArray("[12] Some  Title") << false << "12|Some  Title";
        QTest::newRow("blank before br survives")
            << QByteArray("(3) Title <br>") << false << "3|Title ";
        QTest::newRow("every br, near misses kept")
            << QByteArray("4 <b<br>a<br<br>>x<br") << false << "4|<ba<br>x<br";
        QTest::newRow("br makes the title empty") << QByteArray("4 <br><br>") << false << "4|";
        QTest::newRow("upper-case BR is no number") << QByteArray("12<BR>") << false << "";
        QTest::newRow("point removed, not read") << QByteArray("1.5 Title") << false << "15|Title";
        QTest::newRow("number alone") << QByteArray("7") << false << "7|";
        QTest::newRow("trailing blanks only") << QByteArray("7  ") << false << "7|";
        QTest::newRow("hash") << QByteArray("#12 Title") << false << "";
        QTest::newRow("leading blank") << QByteArray(" 12 Title") << false << "";
        QTest::newRow("prose") << QByteArray("Welcome to my list") << false << "";
        QTest::newRow("markup") << QByteArray("<td>12</td>") << false << "";
        QTest::newRow("negative") << QByteArray("-3 Minus") << false << "-3|Minus";
        QTest::newRow("exponent") << QByteArray("1E3 Kilo") << false << "1E3|Kilo";
        QTest::newRow("exponent without digits") << QByteArray("1E Kilo") << false << "";
        QTest::newRow("sign alone") << QByteArray("- Dash") << false << "";
        QTest::newRow("digits then letter") << QByteArray("12a Title") << false << "";
        QTest::newRow("marks alone") << QByteArray("[]. Title") << false << "";
        QTest::newRow("marks around a sign") << QByteArray("(-3) Minus") << false << "-3|Minus";
        QTest::newRow("marks then a letter") << QByteArray("12.a Title") << false << "";
        QTest::newRow("marks around an exponent")
            << QByteArray("[1e3]. Kilo") << false << "1e3|Kilo";
        QTest::newRow("leading zeros kept")
            << QByteArray("000123 Title") << false << "000123|Title";
        QTest::newRow("tabs: marks and blanks around the number")
            << QByteArray("[ 12 ].\tTitle") << true << " 12 |Title";
        QTest::newRow("tabs joined with blanks")
            << QByteArray("12\tTitle\t350 MB") << true << "12|Title 350 MB";
        QTest::newRow("tabs: blanks around the number kept")
            << QByteArray("12 \t Title ") << true << "12 |Title";
        QTest::newRow("tabs: blank separator is no field end")
            << QByteArray("12 Title") << true << "";
        QTest::newRow("utf-8 title")
            << QByteArray("5 Caf\xc3\xa9") << false << QStringLiteral("5|Caf\u00e9");
        QTest::newRow("windows-1252 title")
            << QByteArray("5 Caf\xe9 \x80") << false << QStringLiteral("5|Caf\u00e9 \u20ac");
        QTest::newRow("four-byte utf-8 title") << QByteArray("5 \xf0\x9f\x8e\xb5 Song") << false
                                               << QStringLiteral("5|\U0001F3B5 Song");
        QTest::newRow("byte-order mark first is dropped")
            << QByteArray("5 \xef\xbb\xbfTitle \xc3\xa9") << false
            << QStringLiteral("5|Title \u00e9");
        QTest::newRow("byte-order mark inside stays")
            << QByteArray("5 Ti\xef\xbb\xbftle") << false << QStringLiteral("5|Ti\ufefftle");
        QTest::newRow("encoded surrogate is windows-1252")
            << QByteArray("5 \xed\xa0\x80") << false << QStringLiteral("5|\u00ed\u00a0\u20ac");
        QTest::newRow("overlong form is windows-1252")
            << QByteArray("5 \xc0\xaf") << false << QStringLiteral("5|\u00c0\u00af");
    }
    void itemLine() {
        QFETCH(QByteArray, line);
        QFETCH(bool, tabs);
        QFETCH(QString, expected);
        QByteArray mail, title;
        const bool isItem = list_line::item(line, tabs ? '\t' : ' ', &mail, &title);
        // Compared as bytes: reading them back as text would hide a byte-order mark.
        QCOMPARE(isItem ? mail + '|' + title : QByteArray(), expected.toUtf8());
    }

    void headerSwitchesOnlyOnLineOne_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("items");
        const QByteArray header = "List for today - Last Updated On: 10:15:00 PM 12/17/2003\r\n";
        const QByteArray row = "12\tTitle\t350 MB\r\n";
        QTest::newRow("line 1") << header + row << QStringList{"12|Title 350 MB"};
        QTest::newRow("line 2") << "x\r\n" + header + row << QStringList{};
        QTest::newRow("date missing")
            << QByteArray("last updated on: 10:15:00 PM\r\n") + row << QStringList{};
    }
    void headerSwitchesOnlyOnLineOne() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, items);
        QCOMPARE(load(file), items);
    }

    void handleLines_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("handle"); // "-" for none found
        QTest::newRow("line 5") << fillerLines(4) + "!server1 SEND #12\r\n"
                                << "server1";
        QTest::newRow("line 12") << fillerLines(11) + "!server1 send 1\r\n"
                                 << "server1";
        QTest::newRow("line 13") << fillerLines(12) + "!server1 send 1\r\n"
                                 << "-";
        QTest::newRow("later wins") << QByteArray("!one send 1\r\n!two send 2\r\n") << "two";
        QTest::newRow("two words") << QByteArray("!one send\r\n") << "-";
        QTest::newRow("empty first word") << QByteArray(" send x\r\n") << "";
        QTest::newRow("blanks even with tabs")
            << QByteArray("Last updated on: 1:2:3 4/5/6\r\n!bot send 12\r\n") << "bot";
    }
    void handleLines() {
        QFETCH(QByteArray, file);
        QFETCH(QString, handle);
        ListLoadResult result;
        load(file, 1 << 20, &result);
        QCOMPARE(result.handle.value_or(QStringLiteral("-")), handle);
    }

    void lineEnds_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("chunk");
        const QByteArray crlf = "1 a\r\n2 b\r\n3 c";
        const QByteArray lf = "1 a\n2 b\n3 c\n";
        const QByteArray cr = "1 a\r2 b\r3 c\r";
        const QByteArray mixed = "1 a\r\n2 b\n3 c\r";
        for (const int chunk : {1, 2, 3, 4096}) {
            const QByteArray n = QByteArray::number(chunk);
            QTest::newRow("crlf " + n) << crlf << chunk;
            QTest::newRow("lf " + n) << lf << chunk;
            QTest::newRow("cr " + n) << cr << chunk;
            QTest::newRow("mixed " + n) << mixed << chunk;
        }
    }
    void lineEnds() {
        QFETCH(QByteArray, file);
        QFETCH(int, chunk);
        QCOMPARE(load(file, chunk), (QStringList{"1|a", "2|b", "3|c"}));
    }

    void blocksOfWholeLines_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QList<QByteArray>>("lines");
        const QList<QByteArray> three{"1 a", "22 bb", "333 ccc"};
        QTest::newRow("crlf") << QByteArray("1 a\r\n22 bb\r\n333 ccc\r\n") << three;
        QTest::newRow("lf") << QByteArray("1 a\n22 bb\n333 ccc\n") << three;
        QTest::newRow("cr") << QByteArray("1 a\r22 bb\r333 ccc\r") << three;
        QTest::newRow("mixed, no end on the last")
            << QByteArray("1 a\r\n22 bb\r333 ccc")
            << QList<QByteArray>{"1 a", "22 bb", "333 ccc<cut>"};
        QTest::newRow("empty lines")
            << QByteArray("\r\n\r\n1 a\n\n\r\r\n") << QList<QByteArray>{"", "", "1 a", "", "", ""};
        QTest::newRow("line longer than a block") << QByteArray(40, 'x') + "\r\n1 a\r\n"
                                                  << QList<QByteArray>{QByteArray(40, 'x'), "1 a"};
    }
    void blocksOfWholeLines() {
        // Every way of cutting the file must give the same lines; a CR LF cut between two
        // reads or two blocks is still one line end.
        QFETCH(QByteArray, file);
        QFETCH(QList<QByteArray>, lines);
        for (const qint64 chunk : {1, 2, 3, 5, 4096}) {
            for (const qsizetype block : {1, 4, 7, 1 << 20}) {
                QCOMPARE(blockLines(file, chunk, block), lines);
            }
        }
    }

    void blocksStopAtAReadError() {
        // The error comes with "2 b" read but not its line end: that line is not handed out.
        bool failed = false;
        const QByteArray file = "1 a\r\n2 b\r\n3 c\r\n";
        QCOMPARE(blockLines(file, 4, 4, &failed, 8), QList<QByteArray>{"1 a"});
        QVERIFY(failed);
        QCOMPARE(blockLines(file, 4, 4, &failed).size(), 3);
        QVERIFY(!failed);
    }

    void crLfKeepsLineCount() {
        // One CR LF is one line end: the handle on line 12 is still seen.
        const QByteArray file = fillerLines(11) + "!bot send 1\r\n";
        for (const int chunk : {1, 13}) {
            ListLoadResult result;
            load(file, chunk, &result);
            QCOMPARE(result.handle.value_or(QString()), QStringLiteral("bot"));
        }
    }

    void breaksOfEachLineOnly_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("items");
        const QByteArray pad(70, 'x');
        QTest::newRow("br on the next line only")
            << QByteArray("1 a<\r\n2 b<br>\r\n") << QStringList{"1|a<", "2|b"};
        QTest::newRow("'<' on the line before only")
            << QByteArray("<x>\r\n1 a<br>b\r\n") << QStringList{"1|ab"};
        QTest::newRow("br cut by the line end")
            << QByteArray("1 a<b\r\nr> 2\r\n3 c<br\n>\n") << QStringList{"1|a<b", "3|c<br"};
        QTest::newRow("br at the line end, far past the last '<'")
            << "1 <" + pad + "\r\n2 " + pad + "\r\n3 " + pad + "<br>\r\n"
            << QStringList{"1|<" + pad, "2|" + pad, "3|" + pad};
        QTest::newRow("non-ascii line between")
            << QByteArray("1 a<br>\r\n2 Caf\xe9\r\n3 c<br>d\r\n")
            << QStringList{"1|a", QStringLiteral("2|Caf\u00e9"), "3|cd"};
    }
    void breaksOfEachLineOnly() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, items);
        for (const int chunk : {1, 5, 4096})
            QCOMPARE(load(file, chunk), items);
    }

    void duplicatesKeepFileOrder() {
        QCOMPARE(load("5 b\r\n3 a\r\n5 b\r\n"), (QStringList{"5|b", "3|a", "5|b"}));
    }

    void readErrorKeepsWhatWasRead() {
        ListLoadResult result;
        const QStringList items = load("1 a\r\n2 b\r\n3 c\r\n", 1, &result, 12);
        QVERIFY(result.readError);
        QCOMPARE(items, (QStringList{"1|a", "2|b"}));
    }

    void loadFromPath() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.txt"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("!MailBot send 12\r\n1 One\r\n2 Two\r\n");
        f.close();
        ServerListModel list;
        QString handle = QStringLiteral("old");
        QVERIFY(Load_ListFile(path, list, &handle).opened);
        QCOMPARE(handle, QStringLiteral("MailBot"));
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Mail Title [0/2]"));

        handle = QStringLiteral("kept");
        QVERIFY(!Load_ListFile(dir.filePath(QStringLiteral("gone.txt")), list, &handle).opened);
        QCOMPARE(handle, QStringLiteral("kept"));
        QCOMPARE(list.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestListParser)
#include "tst_list_parser.moc"
