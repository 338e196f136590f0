#include "lists/list_filter.h"
#include "lists/list_parser.h"
#include "lists/server_list_model.h"
#include "support/failing_writes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace parvel;

namespace {

QString writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(bytes);
    return path;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

QStringList itemsOf(const ServerListModel& list) {
    QStringList out;
    for (int r = 0; r < list.size(); ++r)
        out << list.mailNumber(r) + QLatin1Char('|') + list.title(r);
    return out;
}

QList<int> countsOf(const FilterResult& r) {
    QList<int> out;
    for (const FilterTerm& t : r.terms)
        out << t.removed;
    return out;
}

} // namespace

class TestListFilter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void report_data() {
        QTest::addColumn<QStringList>("terms");
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("plural and singular")
            << QStringList{"ps2", " svcd"} << QList<int>{3, 1} << qint64(52)
            << "Removed the following\r\n\r\nps2 - 3 items\r\nsvcd - 1 item\r\n\r\n"
               "For a total of 4 item(s); took 0.05 seconds";
        QTest::newRow("empty term and inner blanks")
            << QStringList{"ps2", "", " di vx "} << QList<int>{0, 0, 2} << qint64(1234)
            << "Removed the following\r\n\r\nps2 - 0 items\r\n - 0 items\r\ndivx - 2 items\r\n\r\n"
               "For a total of 2 item(s); took 1.23 seconds";
        QTest::newRow("nothing, no time") << QStringList{"x"} << QList<int>{0} << qint64(0)
                                          << "Removed the following\r\n\r\nx - 0 items\r\n\r\n"
                                             "For a total of 0 item(s); took 0.00 seconds";
    }
    void report() {
        QFETCH(QStringList, terms);
        QFETCH(QList<int>, counts);
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        FilterResult r;
        for (qsizetype i = 0; i < terms.size(); ++i)
            r.terms.append({terms[i], counts[i]});
        r.elapsedMs = ms;
        QCOMPARE(filterReport(r), text);
    }

    void filterFile_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QStringList>("items");
        const QByteArray mixed = "!bot send 1\r\n1 Game PS2\r\n2 Film svcd\r\n3 ps2 and svcd\r\n"
                                 "4 Keep me\r\n<a href=Ps2>\r\n\r\n5 Keep  two<br>\r\n";
        QTest::newRow("two terms, first match counts")
            << mixed << "ps2, svcd" << QList<int>{3, 1}
            << QByteArray("4 Keep me\r\n5 Keep  two<br>\r\n")
            << QStringList{"4|Keep me", "5|Keep  two"};
        QTest::newRow("empty term tests nothing") << mixed << "ps2,,svcd" << QList<int>{3, 0, 1}
                                                  << QByteArray("4 Keep me\r\n5 Keep  two<br>\r\n")
                                                  << QStringList{"4|Keep me", "5|Keep  two"};
        QTest::newRow("number anywhere")
            << QByteArray("112 Some Title\n5 Title 12\n7 Other\n") << "12" << QList<int>{2}
            << QByteArray("7 Other\r\n") << QStringList{"7|Other"};
        QTest::newRow("tabbed list comes out with blanks")
            << QByteArray("Big list - last updated on: 10:15:00 PM 12/17/2003\r\n"
                          "12\tTitle\t350 MB\r\n13\tOther\tx\r\n")
            << "zzz" << QList<int>{0} << QByteArray("12 Title 350 MB\r\n13 Other x\r\n")
            << QStringList{"12|Title 350 MB", "13|Other x"};
        QTest::newRow("windows-1252 line, case-blind")
            << QByteArray("6 Caf\xc9 noir\r\n7 tea\r\n") << QStringLiteral("caf\u00e9")
            << QList<int>{1} << QByteArray("7 tea\r\n") << QStringList{"7|tea"};
    }
    void filterFile() {
        QFETCH(QByteArray, file);
        QFETCH(QString, filter);
        QFETCH(QList<int>, counts);
        QFETCH(QByteArray, output);
        QFETCH(QStringList, items);
        QTemporaryDir home;
        ServerListModel list;
        const QString in = writeFile(home.filePath(QStringLiteral("list.txt")), file);
        QString handle;
        Load_ListFile(in, list, &handle);
        list.setListFilePath(in);
        list.setChecked(0, true);
        const FilterResult r = Filter_ListFile(list, filter, home.path());
        QCOMPARE(r.outcome, FilterResult::Outcome::Done);
        QCOMPARE(countsOf(r), counts);
        QCOMPARE(QFileInfo(r.outputPath).dir().dirName(), QStringLiteral("temp"));
        QCOMPARE(QFileInfo(r.outputPath).dir().absolutePath(),
                 QDir(home.filePath(QStringLiteral("temp"))).absolutePath());
        QCOMPARE(list.listFilePath(), r.outputPath);
        QCOMPARE(readFile(r.outputPath), output);
        QCOMPARE(readFile(in), file); // the old file stays as it was
        QCOMPARE(itemsOf(list), items);
        QCOMPARE(list.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Mail Title [0/%1]").arg(items.size()));
    }

    void fileOfManyBlocks() {
        // Some 3 MiB of mixed line ends, so hits, non-ASCII lines and CR LF pairs fall on the
        // edges of the blocks the file is read in.
        QByteArray file, output;
        int ps2 = 0, svcd = 0, kept = 0;
        const char* ends[] = {"\r\n", "\n", "\r"};
        for (int i = 1; i <= 120000; ++i) {
            QByteArray line = QByteArray::number(i) + " Title " + QByteArray(i % 29, 'x');
            if (i % 13 == 0)
                line += " Caf\xc9";
            if (i % 7 == 0)
                line += " PS2", ++ps2;
            if (i % 11 == 0)
                line += " sVcD", svcd += i % 7 != 0;
            if (i % 7 != 0 && i % 11 != 0)
                output += line + "\r\n", ++kept;
            file += line + ends[i % 3];
        }
        QVERIFY(file.size() > 3 << 20);
        QTemporaryDir home;
        ServerListModel list;
        list.setListFilePath(writeFile(home.filePath(QStringLiteral("list.txt")), file));
        const FilterResult r = Filter_ListFile(list, QStringLiteral("ps2,svcd"), home.path());
        QCOMPARE(r.outcome, FilterResult::Outcome::Done);
        QCOMPARE(countsOf(r), (QList<int>{ps2, svcd}));
        QCOMPARE(list.size(), kept);
        QVERIFY(readFile(r.outputPath) == output);
        QCOMPARE(list.title(10), QStringLiteral("Title xxxxxxxxxxxxx Caf\u00c9")); // line 13
    }

    // The list is narrowed in place while the file holds the items it was read from; a file
    // changed since then gives the list of what the file holds now. Either way a search of the
    // titles afterwards finds the rows the new list holds.
    void fileChangedSinceLoading_data() {
        QTest::addColumn<QByteArray>("loaded");
        QTest::addColumn<QByteArray>("filtered");
        const QByteArray list = "!bot send x 1\r\n1 Alpha ps2\r\n2 Beta\r\n3 Gamma ps2\r\n"
                                "4 Delta\r\n5 Epsilon\r\n6 Zeta ps2\r\n7 Eta\r\n";
        QTest::newRow("unchanged") << list << list;
        QTest::newRow("a line added first") << list << "0 Omega\r\n" + list;
        QTest::newRow("a line added last") << list << list + "8 Theta\r\n";
        QTest::newRow("a title changed")
            << list << QByteArray(list).replace("4 Delta", "4 Delta Two");
        QTest::newRow("a mail number changed")
            << list << QByteArray(list).replace("5 Epsilon", "15 Epsilon");
        QTest::newRow("a kept line gone") << list << QByteArray(list).replace("2 Beta\r\n", "");
        QTest::newRow("the same items in another order")
            << QByteArray("1 a\r\n1 a\r\n2 b\r\n3 c ps2\r\n")
            << QByteArray("2 b\r\n1 a\r\n3 c ps2\r\n1 a\r\n");
        QTest::newRow("lower case longer, kept")
            << QByteArray("1 \xc4\xb0stanbul a\r\n2 b ps2\r\n3 \xc4\xb0zmir a\r\n4 a\r\n")
            << QByteArray("1 \xc4\xb0stanbul a\r\n2 b ps2\r\n3 \xc4\xb0zmir a\r\n4 a\r\n");
        QTest::newRow("lower case longer, dropped")
            << QByteArray("1 \xc4\xb0stanbul ps2\r\n2 b a\r\n3 a\r\n4 \xc4\xb0zmir ps2\r\n")
            << QByteArray("1 \xc4\xb0stanbul ps2\r\n2 b a\r\n3 a\r\n4 \xc4\xb0zmir ps2\r\n");
        QTest::newRow("empty titles")
            << QByteArray("1\r\n2 ps2\r\n3\r\n4 a\r\n") << QByteArray("1\r\n2 ps2\r\n3\r\n4 a\r\n");
    }
    void fileChangedSinceLoading() {
        QFETCH(QByteArray, loaded);
        QFETCH(QByteArray, filtered);
        QTemporaryDir home;
        const QString path = home.filePath(QStringLiteral("list.txt"));
        ServerListModel list;
        Load_ListFile(writeFile(path, loaded), list, nullptr);
        list.setListFilePath(path);
        list.setChecked(0, true);
        list.rowsWithLowerTitle("a"); // the lower-cased titles made before the filter
        // What the file holds when the filter reads it, less the lines with the term.
        ServerListModel now;
        Load_ListFile(writeFile(path, filtered), now, nullptr);
        QStringList expected;
        QStringList lowerTitles;
        for (int r = 0; r < now.size(); ++r) {
            if (!now.title(r).contains(QStringLiteral("ps2"))) {
                expected << now.mailNumber(r) + QLatin1Char('|') + now.title(r);
                lowerTitles << now.title(r).toLower();
            }
        }

        const FilterResult r = Filter_ListFile(list, QStringLiteral("ps2"), home.path());
        QCOMPARE(r.outcome, FilterResult::Outcome::Done);
        QCOMPARE(itemsOf(list), expected);
        QCOMPARE(list.checkedCount(), 0);
        for (const QString& needle : {QStringLiteral("a"), QStringLiteral("ta"),
                                      QStringLiteral("i\u0307"), QStringLiteral("e")}) {
            QList<int> rows;
            for (int i = 0; i < lowerTitles.size(); ++i) {
                if (lowerTitles[i].contains(needle))
                    rows << i;
            }
            QCOMPARE(list.rowsWithLowerTitle(needle.toUtf8()), rows);
        }
    }

    void filtersChain() {
        QTemporaryDir home;
        ServerListModel list;
        const QString in = writeFile(home.filePath(QStringLiteral("list.txt")),
                                     "x - Last Updated On: 1:02:03 AM 1/2/2003\r\n"
                                     "1\tOne\tsvcd\r\n2\tTwo\tps2\r\n3\tThree\tdivx\r\n");
        Load_ListFile(in, list, nullptr);
        list.setListFilePath(in);
        const FilterResult first = Filter_ListFile(list, QStringLiteral("ps2"), home.path());
        const FilterResult second = Filter_ListFile(list, QStringLiteral("svcd"), home.path());
        QCOMPARE(second.outcome, FilterResult::Outcome::Done);
        QVERIFY(first.outputPath != second.outputPath);
        QCOMPARE(readFile(first.outputPath), QByteArray("1 One svcd\r\n3 Three divx\r\n"));
        QCOMPARE(readFile(second.outputPath), QByteArray("3 Three divx\r\n"));
        QCOMPARE(itemsOf(list), QStringList{"3|Three divx"});
    }

    void outputNeverAnExistingFile() {
        QTemporaryDir home;
        QDir(home.path()).mkdir(QStringLiteral("temp"));
        const QString temp = home.filePath(QStringLiteral("temp/"));
        writeFile(temp + QStringLiteral("50000.txt"), "taken");
        writeFile(temp + QStringLiteral("50001.txt"), "taken");
        writeFile(temp + QStringLiteral("1000000.txt"), "taken");
        QCOMPARE(filterOutputPath(home.path(), 50000), temp + QStringLiteral("50002.txt"));
        QCOMPARE(filterOutputPath(home.path(), 1000000), temp + QStringLiteral("50002.txt"));
        QCOMPARE(filterOutputPath(home.path(), 999999), temp + QStringLiteral("999999.txt"));
    }

    void unreadableFileLeavesTheList() {
        QTemporaryDir home;
        ServerListModel list;
        const QString in = writeFile(home.filePath(QStringLiteral("list.txt")), "1 a\r\n2 b\r\n");
        Load_ListFile(in, list, nullptr);
        list.setChecked(1, true);
        const QString folderAsFile = home.filePath(QStringLiteral("folder"));
        QDir(home.path()).mkdir(QStringLiteral("folder"));
        list.setListFilePath(folderAsFile);
        QSignalSpy replaced(&list, &QAbstractItemModel::modelReset);
        const FilterResult r = Filter_ListFile(list, QStringLiteral("a"), home.path());
        QCOMPARE(r.outcome, FilterResult::Outcome::ReadFailed);
        QCOMPARE(list.listFilePath(), folderAsFile);
        QCOMPARE(itemsOf(list), (QStringList{"1|a", "2|b"}));
        QVERIFY(list.isChecked(1));
        QCOMPARE(replaced.size(), 0);
        QCOMPARE(QDir(home.filePath(QStringLiteral("temp"))).entryList(QDir::Files), QStringList());
    }

    // The kept lines go straight into the new file; when they cannot all be written, the
    // list stays as it was and no part of the file is left behind.
    void unwritableOutputLeavesTheList() {
        QTemporaryDir home;
        ServerListModel list;
        QByteArray bytes;
        for (int i = 1; i <= 2000; ++i)
            bytes += QByteArray::number(i) + " a title long enough to pass the limit\r\n";
        const QString in = writeFile(home.filePath(QStringLiteral("list.txt")), bytes);
        Load_ListFile(in, list, nullptr);
        list.setListFilePath(in);
        list.setChecked(1, true);
        QSignalSpy replaced(&list, &QAbstractItemModel::modelReset);
        FilterResult r;
        {
            parvel::test::FileSizeLimit limit(4096);
            if (!limit.active())
                QSKIP("no file size limit here");
            r = Filter_ListFile(list, QStringLiteral("nothing matches this"), home.path());
        }
        QCOMPARE(r.outcome, FilterResult::Outcome::WriteFailed);
        QCOMPARE(list.listFilePath(), in);
        QCOMPARE(list.size(), 2000);
        QVERIFY(list.isChecked(1));
        QCOMPARE(replaced.size(), 0);
        QCOMPARE(QDir(home.filePath(QStringLiteral("temp"))).entryList(QDir::Files), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestListFilter)
#include "tst_list_filter.moc"
