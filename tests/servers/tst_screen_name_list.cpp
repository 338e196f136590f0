#include "servers/screen_name_list.h"
#include "support/model_log.h"

#include <QtTest>

using namespace parvel;
using parvel::test::ModelLog;

namespace {
using Outcome = ScreenNameList::AddOutcome;

QString sns(const QStringList& lines) {
    return lines.join(QStringLiteral("\r\n")) + "\r\n";
}
} // namespace

class TestScreenNameList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void add_data() {
        QTest::addColumn<QStringList>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("changes");
        QTest::newRow("kept as typed, last")
            << QStringList{"bob"} << "Ann Lee" << int(Outcome::Added)
            << QStringList{"bob", "Ann Lee"} << QStringList{"insert 1-1"};
        QTest::newRow("typed name lower-cased is listed")
            << QStringList{"bob"} << "Bob" << int(Outcome::Listed) << QStringList{"bob"}
            << QStringList{};
        QTest::newRow("entries are not lower-cased")
            << QStringList{"Bob"} << "Bob" << int(Outcome::Added) << QStringList{"Bob", "Bob"}
            << QStringList{"insert 1-1"};
        QTest::newRow("blanks only") << QStringList{"bob"} << "   " << int(Outcome::Blank)
                                     << QStringList{"bob"} << QStringList{};
    }
    void add() {
        QFETCH(QStringList, start);
        QFETCH(QString, typed);
        QFETCH(int, outcome);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, changes);
        ScreenNameList names;
        for (const QString& n : start)
            names.addTyped(n);
        ModelLog log(&names);
        QCOMPARE(int(names.addTyped(typed)), outcome);
        QCOMPARE(log.rows(), rows);
        QCOMPARE(log.changes, changes);
    }

    void holdsAtMost256Names() {
        ScreenNameList names;
        for (int i = 0; i < ScreenNameList::kMaxNames; ++i)
            QCOMPARE(names.addTyped(QStringLiteral("n%1").arg(i)), Outcome::Added);
        ModelLog log(&names);
        QCOMPARE(names.addTyped(QStringLiteral("one more")), Outcome::Full);
        QCOMPARE(names.size(), ScreenNameList::kMaxNames);
        QVERIFY(log.changes.isEmpty());
    }

    void load_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("changes");
        QTest::newRow("names below count, a missing one empty, leftovers ignored")
            << sns({"[screen names]", "count=3", "name0=a", "name2=c", "name3=leftover"})
            << QStringList{"a", "", "c"} << QStringList{"insert 0-2"};
        QTest::newRow("zero") << sns({"[screen names]", "count=0", "name0=a"}) << QStringList{}
                              << QStringList{};
        QTest::newRow("negative") << sns({"[screen names]", "count=-2", "name0=a"}) << QStringList{}
                                  << QStringList{};
        QTest::newRow("not a number")
            << sns({"[screen names]", "count=x", "name0=a"}) << QStringList{} << QStringList{};
        QTest::newRow("no file") << QString() << QStringList{} << QStringList{};
    }
    void load() {
        QFETCH(QString, text);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, changes);
        ScreenNameList names;
        ModelLog log(&names);
        names.load(text);
        QCOMPARE(log.rows(), rows);
        QCOMPARE(log.changes, changes);
    }

    void storedInto_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("after");
        QTest::newRow("new file") << QString() << QStringList{"a", "B c"}
                                  << sns({"[screen names]", "count=2", "name0=a", "name1=B c"});
        QTest::newRow("fewer names than before: count lowered, the rest left")
            << sns({"; mine", "[screen names]", "count=3", "name0=x", "name1=y", "name2=z"})
            << QStringList{"a"}
            << sns({"; mine", "[screen names]", "count=1", "name0=a", "name1=y", "name2=z"});
        QTest::newRow("no names") << sns({"[screen names]", "count=1", "name0=x"}) << QStringList{}
                                  << sns({"[screen names]", "count=0", "name0=x"});
    }
    void storedInto() {
        QFETCH(QString, before);
        QFETCH(QStringList, names);
        QFETCH(QString, after);
        ScreenNameList list;
        for (const QString& n : names)
            list.addTyped(n);
        QCOMPARE(list.storedInto(before), after);
        ScreenNameList again;
        again.load(after);
        QCOMPARE(again.entries(), names);
    }
};

QTEST_GUILESS_MAIN(TestScreenNameList)
#include "tst_screen_name_list.moc"
