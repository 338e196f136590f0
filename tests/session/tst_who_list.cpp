#include "session/who_list.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace parvel;

namespace {

// A who's-here model with everything a view would hear from it written down in order:
// "insert R", "remove R", "reset" and "caption TEXT".
struct Watched {
    WhoList who;
    QAbstractItemModelTester tester{&who, QAbstractItemModelTester::FailureReportingMode::QtTest};
    QStringList heard;

    Watched() {
        QObject::connect(&who, &QAbstractItemModel::rowsInserted,
                         [this](const QModelIndex&, int first, int last) {
                             heard << QStringLiteral("insert %1").arg(first) +
                                          (last != first ? QStringLiteral("-%1").arg(last)
                                                         : QString());
                         });
        QObject::connect(&who, &QAbstractItemModel::rowsRemoved,
                         [this](const QModelIndex&, int first, int) {
                             heard << QStringLiteral("remove %1").arg(first);
                         });
        QObject::connect(&who, &QAbstractItemModel::modelReset,
                         [this] { heard << QStringLiteral("reset"); });
        QObject::connect(&who, &WhoList::captionChanged,
                         [this](const QString& c) { heard << QStringLiteral("caption ") + c; });
    }

    // "+nick" Add_Who, "-nick" Remove_Who, "names LINE" / "fresh names LINE" Add_Names without
    // and with namesDone, "clear".
    void run(const QString& action) {
        if (action.startsWith(QLatin1Char('+')))
            who.Add_Who(action.mid(1));
        else if (action.startsWith(QLatin1Char('-')))
            who.Remove_Who(action.mid(1));
        else if (action.startsWith(QLatin1String("names ")))
            who.Add_Names(action.mid(6), false);
        else if (action.startsWith(QLatin1String("fresh names ")))
            who.Add_Names(action.mid(12), true);
        else if (action == QLatin1String("clear"))
            who.clear();
        else
            QFAIL(qPrintable(QStringLiteral("unknown action ") + action));
    }

    // The rows as a view reads them.
    QStringList rows() const {
        QStringList out;
        for (int r = 0; r < who.rowCount(); ++r)
            out << who.data(who.index(r)).toString();
        return out;
    }
};

} // namespace

class TestWhoList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void actions_data();
    void actions();
    void bigRoomMatchesOneSortedList_data();
    void bigRoomMatchesOneSortedList();
};

void TestWhoList::actions_data() {
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("heard");

    const QStringList none;
    QTest::newRow("a new list shows the header's own caption")
        << none << none << none << "Who's Here (0)" << none;
    QTest::newRow("joins take their place without regard to case")
        << none << QStringList{"+alice", "+Carl", "+Bob"} << QStringList{"alice", "Bob", "Carl"}
        << "Who's here (3)"
        << QStringList{"insert 0", "caption Who's here (1)", "insert 1", "caption Who's here (2)",
                       "insert 1", "caption Who's here (3)"};
    QTest::newRow("a mode sign sorts before letters")
        << QStringList{"+amy"} << QStringList{"+@op", "++voice"}
        << QStringList{"+voice", "@op", "amy"} << "Who's here (3)"
        << QStringList{"insert 0", "caption Who's here (2)", "insert 0", "caption Who's here (3)"};
    QTest::newRow("the same nick again in another case takes the older one's place")
        << QStringList{"+bob", "+zed"} << QStringList{"+Bob"} << QStringList{"Bob", "zed"}
        << "Who's here (2)" << QStringList{"remove 0", "insert 0"};
    QTest::newRow("the very same entry again changes nothing")
        << QStringList{"+bob", "+zed"} << QStringList{"+bob", "+zed"} << QStringList{"bob", "zed"}
        << "Who's here (2)" << none;
    QTest::newRow("a rejoin storm leaves one row per person")
        << QStringList{"+amy", "+bob"} << QStringList{"+bob", "+amy", "+BOB", "+amy", "+cy", "+cy"}
        << QStringList{"amy", "BOB", "cy"} << "Who's here (3)"
        << QStringList{"remove 1", "insert 1", "insert 2", "caption Who's here (3)"};
    QTest::newRow("names after a netsplit bring the mode sign in place of the bare nick")
        << QStringList{"+op", "+amy", "+vo"} << QStringList{"names :s 353 me = #r :@op amy +vo zed"}
        << QStringList{"+vo", "@op", "amy", "zed"} << "Who's here (4)"
        << QStringList{"remove 1", "insert 0", "remove 2",
                       "insert 0", "insert 3", "caption Who's here (4)"};
    QTest::newRow("a part after the sign came in removes the signed entry")
        << QStringList{"+op", "names :s 353 me = #r :@op"} << QStringList{"-op", "+op"}
        << QStringList{"op"} << "Who's here (1)"
        << QStringList{"remove 0", "caption Who's here (0)", "insert 0", "caption Who's here (1)"};
    QTest::newRow("a part removes the entry that carries a mode sign, ignoring case")
        << QStringList{"+@Op", "+bob"} << QStringList{"-op"} << QStringList{"bob"}
        << "Who's here (1)" << QStringList{"remove 0", "caption Who's here (1)"};
    QTest::newRow("a part removes one entry only")
        << QStringList{"+bob", "+@amy", "+cy"} << QStringList{"-BOB"} << QStringList{"@amy", "cy"}
        << "Who's here (2)" << QStringList{"remove 1", "caption Who's here (2)"};
    QTest::newRow("removing someone absent changes no row and a same caption says nothing")
        << QStringList{"+bob"} << QStringList{"-zed"} << QStringList{"bob"} << "Who's here (1)"
        << none;
    QTest::newRow("removing someone absent still rewrites the first caption")
        << none << QStringList{"-zed"} << none << "Who's here (0)"
        << QStringList{"caption Who's here (0)"};
    QTest::newRow("a nick change is a remove then an add")
        << QStringList{"+amy", "+bob"} << QStringList{"-amy", "+zoe"} << QStringList{"bob", "zoe"}
        << "Who's here (2)"
        << QStringList{"remove 0", "caption Who's here (1)", "insert 1", "caption Who's here (2)"};
    QTest::newRow("names from word 5 on, empty words skipped, one caption")
        << none << QStringList{"names :s 353 me = #r :@op  v +x"} << QStringList{"+x", "@op", "v"}
        << "Who's here (3)"
        << QStringList{"insert 0", "insert 1", "insert 0", "caption Who's here (3)"};
    QTest::newRow("names add to the list until the end of names")
        << QStringList{"+bob"} << QStringList{"names :s 353 me = #r :amy"}
        << QStringList{"amy", "bob"} << "Who's here (2)"
        << QStringList{"insert 0", "caption Who's here (2)"};
    QTest::newRow("names after the end of names start afresh")
        << QStringList{"+bob"} << QStringList{"fresh names :s 353 me = #r :amy"}
        << QStringList{"amy"} << "Who's here (1)" << QStringList{"reset", "insert 0"};
    QTest::newRow("leaving the room empties the list and its count")
        << QStringList{"+amy", "+bob"} << QStringList{"clear"} << none << "Who's here (0)"
        << QStringList{"reset", "caption Who's here (0)"};
    QTest::newRow("emptying an empty list says nothing")
        << none << QStringList{"clear"} << none << "Who's Here (0)" << none;
}

void TestWhoList::actions() {
    QFETCH(QStringList, setup);
    QFETCH(QStringList, actions);
    QFETCH(QStringList, rows);
    QFETCH(QString, caption);
    QFETCH(QStringList, heard);
    Watched w;
    for (const QString& a : setup)
        w.run(a);
    w.heard.clear();
    for (const QString& a : actions)
        w.run(a);
    QCOMPARE(w.rows(), rows);
    QCOMPARE(w.who.entries(), rows);
    QCOMPARE(w.who.caption(), caption);
    QCOMPARE(w.heard, heard);
}

// A room of thousands is kept in pieces; rows, their order and every insert and remove the
// view hears must be what one sorted list gives, across the pieces' edges too.
void TestWhoList::bigRoomMatchesOneSortedList_data() {
    QTest::addColumn<int>("people");
    QTest::newRow("one piece") << 100;
    QTest::newRow("many pieces") << 1500;
}

void TestWhoList::bigRoomMatchesOneSortedList() {
    QFETCH(int, people);
    const auto less = [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    };
    QStringList sorted;
    QStringList expectedHeard;
    const auto addTo = [&](const QString& nick) {
        const auto at = std::upper_bound(sorted.begin(), sorted.end(), nick, less);
        expectedHeard << QStringLiteral("insert %1").arg(at - sorted.begin());
        sorted.insert(at, nick);
    };
    const auto removeFrom = [&](const QString& nick) {
        const qsizetype row = sorted.indexOf(nick);
        expectedHeard << QStringLiteral("remove %1").arg(row);
        sorted.removeAt(row);
    };
    Watched w;
    // Scattered over the alphabet, with names equal but for case side by side.
    const auto nick = [](int i) {
        return (i % 3 ? QStringLiteral("n%1") : QStringLiteral("N%1")).arg((i * 7919) % 1009);
    };
    for (int i = 0; i < people; ++i) {
        const QString n = nick(i) + QStringLiteral("_%1").arg(i / 1009);
        w.run(QLatin1Char('+') + n);
        addTo(n);
    }
    for (int i = 0; i < people; i += 3) {
        const QString n = nick(i) + QStringLiteral("_%1").arg(i / 1009);
        w.run(QLatin1Char('-') + n);
        removeFrom(n);
    }
    // A mode sign given to someone here: the new entry takes the old one's place; to
    // someone who left, the entry is new.
    for (int i = 1; i < people; i += 7) {
        const QString n = nick(i) + QStringLiteral("_%1").arg(i / 1009);
        w.run(QStringLiteral("+@") + n);
        if (i % 3)
            removeFrom(n);
        addTo(QLatin1Char('@') + n);
    }
    QCOMPARE(w.rows(), sorted);
    QCOMPARE(w.who.entries(), sorted);
    w.heard.removeIf([](const QString& h) { return h.startsWith(QLatin1String("caption")); });
    QCOMPARE(w.heard, expectedHeard);
}

QTEST_GUILESS_MAIN(TestWhoList)
#include "tst_who_list.moc"
