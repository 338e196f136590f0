/*
 * Checks a list model and the lower-cased title store under it. Rows are built from plain titles
 * as ListData and mostly handed to a ServerListModel, which is then driven through the Qt model
 * interface: check boxes in column 0, titles in column 1, and a header that counts checked and
 * total rows. Lower-cased titles lie end to end in one run of bytes, so many search cases aim at
 * the borders between rows. The tests share no state, as each builds its own list.
 */
#include "lists/list_text.h"
#include "lists/server_list_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace parvel;

namespace {

// Numbers the rows from 1 in list order: {"One", "Two"} gives "1"/"One" and "2"/"Two". An empty
// title still takes a row, which the search cases rely on because they name rows by position.
ListData listOf(const QStringList& titles) {
    ListData data;
    int n = 0;
    for (const QString& t : titles) {
        data.append(QByteArray::number(++n), t.toUtf8());
    }
    return data;
}

} // namespace

class TestServerListModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void passesTheModelTester() {
        ServerListModel list;
        // The tester reacts to the model's signals and turns a broken model rule into a failure
        // here, so it must exist before the first change.
        QAbstractItemModelTester tester(&list,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.replaceAll(listOf({"One", "Two", "Three"}));
        QVERIFY(list.setData(list.index(1, 0), Qt::Checked, Qt::CheckStateRole));
        // Only column 0 takes a check state; the title column has to refuse the write by returning
        // false.
        QVERIFY(!list.setData(list.index(1, 1), Qt::Checked, Qt::CheckStateRole));
        list.setAllChecked(true);
        list.clear();
        list.replaceAll(listOf({"Four"}));
    }

    void cellsAndCounter() {
        ServerListModel list;
        QCOMPARE(list.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Mail Title [0/0]"));
        QCOMPARE(list.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Mail #"));
        list.replaceAll(listOf({QStringLiteral("Caf\u00e9"), "B"}));
        QCOMPARE(list.data(list.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("1"));
        QCOMPARE(list.data(list.index(0, 1), Qt::DisplayRole).toString(),
                 QStringLiteral("Caf\u00e9"));
        QVERIFY(list.flags(list.index(0, 0)) & Qt::ItemIsUserCheckable);
        QVERIFY(!(list.flags(list.index(0, 1)) & Qt::ItemIsUserCheckable));

        QSignalSpy header(&list, &QAbstractItemModel::headerDataChanged);
        // Checking a row changes the count in the title header, so views must be told once to
        // repaint it.
        list.setData(list.index(1, 0), Qt::Checked, Qt::CheckStateRole);
        QCOMPARE(header.count(), 1);
        list.setData(list.index(1, 0), Qt::Checked, Qt::CheckStateRole); // no change, no count
        QCOMPARE(list.checkedCount(), 1);
        QCOMPARE(list.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Mail Title [1/2]"));
        list.setData(list.index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
        QCOMPARE(list.checkedCount(), 0);

        QSignalSpy replaced(&list, &QAbstractItemModel::modelReset);
        // Row 0 is checked just before the swap to show that checks do not carry over: the header
        // must read [0/3], not [1/3].
        list.setChecked(0, true);
        list.replaceAll(listOf({"X", "Y", "Z"}));
        QCOMPARE(replaced.size(), 1);
        QCOMPARE(list.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Mail Title [0/3]"));
    }

    void titleSearch_data() {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("any case") << QStringList{"PS2 Game", "x ps2", "none", "Ps2"} << "ps2"
                                  << QList<int>{0, 1, 3};
        // Joined, the titles read "abcd", where "bc" starts in row 0 and ends in row 1. Such a hit
        // belongs to neither row.
        QTest::newRow("no hit across two titles")
            << QStringList{"ab", "cd"} << "bc" << QList<int>{};
        // Joined, this is "xababab". The hit at 1 crosses from row 0 into row 1 and is dropped,
        // yet the search must go on close enough behind it to find the hit at 3, inside row 1.
        QTest::newRow("crossing hit, then one inside the next")
            << QStringList{"xa", "bab", "ab"} << "ab" << QList<int>{1, 2};
        QTest::newRow("twice in one title counts once")
            << QStringList{"ab ab", "b"} << "ab" << QList<int>{0};
        // Empty titles share their start with the next row: offset 0 begins rows 0 and 1, offset 2
        // begins rows 2, 3 and 4. A hit there must go to the row that holds the text.
        QTest::newRow("empty titles between")
            << QStringList{"", "ab", "", "", "ab"} << "ab" << QList<int>{1, 4};
        // The blank counts: a trimmed needle would also hit row 0.
        QTest::newRow("leading blank") << QStringList{"ps2 x", "a ps2"} << " ps2" << QList<int>{1};
        // The Kelvin sign takes three bytes in UTF-8 and its lower case "k" only one. Row 4
        // therefore starts at byte 18 of the lower-cased text but at byte 20 of the original, so
        // offsets from one do not fit the other.
        QTest::newRow("lower case of another length, then rows after it")
            << QStringList{"ab", QStringLiteral("\u212Aelvin ab"), "x", "Kelvin", "ab"} << "ab"
            << QList<int>{0, 1, 4};
        QTest::newRow("kelvin sign") << QStringList{"ab", QStringLiteral("\u212Aelvin"), "Kelvin"}
                                     << "kelvin" << QList<int>{1, 2};
        QTest::newRow("non-ascii lower case") << QStringList{QStringLiteral("\u00c9t\u00e9"), "ete"}
                                              << QStringLiteral("\u00e9t") << QList<int>{0};
    }
    void titleSearch() {
        QFETCH(QStringList, titles);
        QFETCH(QString, needle);
        QFETCH(QList<int>, rows);
        ServerListModel list;
        list.replaceAll(listOf(titles));
        // The needle goes in already lower-cased, by the same function that gives the expected
        // titles further down.
        QCOMPARE(list.rowsWithLowerTitle(list_text::toLower(needle.toUtf8())), rows);
    }

    void titlesAddedAfterASearch_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("ascii, then ascii") << QStringList{"AB", "Cd"} << QStringList{"EF", ""};
        QTest::newRow("ascii, then another length")
            << QStringList{"AB"} << QStringList{QStringLiteral("\u212A AB"), "CD"};
        QTest::newRow("another length, then ascii")
            << QStringList{QStringLiteral("\u212A"), "X"} << QStringList{"YZ", "W"};
    }
    void titlesAddedAfterASearch() {
        // The lower-cased titles made for the first search must take in the rows added since.
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        ListData data = listOf(before);
        // Asking for one title is enough to have the lower-cased text made, so the rows appended
        // below arrive after it exists.
        QCOMPARE(data.lowerTitle(0).toByteArray(),
                 list_text::toLower(before[0].toUtf8())); // made now
        for (const QString& t : after)
            data.append("9", t.toUtf8());
        const QStringList all = before + after;
        QCOMPARE(data.size(), all.size());
        QByteArray arena;
        for (qsizetype r = 0; r < data.size(); ++r) {
            const QByteArray lower = list_text::toLower(all[r].toUtf8());
            QCOMPARE(data.lowerTitle(r).toByteArray(), lower);
            arena += lower;
        }
        // The joined text must hold the titles in row order with nothing between them.
        QCOMPARE(data.lowerArena().toByteArray(), arena);
    }
};

QTEST_MAIN(TestServerListModel)
#include "tst_server_list_model.moc"
