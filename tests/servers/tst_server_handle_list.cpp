#include "servers/server_handle_list.h"
#include "support/model_log.h"

#include <QtTest>

using namespace parvel;
using parvel::test::ModelLog;

namespace {
using Typed = ServerHandleList::TypedOutcome;
} // namespace

class TestServerHandleList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // "add H" is what the scan does, "typed T" the Add button with T in the edit field.
    void actions_data() {
        QTest::addColumn<QStringList>("start");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("typed"); // the Add button's outcome, -1 for other actions
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("changes");
        const QStringList start{"alpha", "gamma"};
        const QStringList none;
        QTest::newRow("scan adds at the sorted place")
            << start << "add beta" << -1 << QStringList{"alpha", "beta", "gamma"}
            << QStringList{"insert 1-1"};
        QTest::newRow("order ignores case")
            << start << "add Beta" << -1 << QStringList{"alpha", "Beta", "gamma"}
            << QStringList{"insert 1-1"};
        QTest::newRow("after an entry equal apart from case")
            << QStringList{"beta"} << "add Beta" << -1 << QStringList{"beta", "Beta"}
            << QStringList{"insert 1-1"};
        QTest::newRow("first handle")
            << none << "add mailer" << -1 << QStringList{"mailer"} << QStringList{"insert 0-0"};
        QTest::newRow("typed: leading bang dropped, case kept")
            << start << "typed !Mailer" << int(Typed::Added)
            << QStringList{"alpha", "gamma", "Mailer"} << QStringList{"insert 2-2"};
        QTest::newRow("typed: blanks and colour codes kept") << none
                                                             << "typed M a\x03"
                                                                "4"
                                                             << int(Typed::Added)
                                                             << QStringList{"M a\x03"
                                                                            "4"}
                                                             << QStringList{"insert 0-0"};
        QTest::newRow("typed: duplicate")
            << start << "typed gamma" << int(Typed::Duplicate) << start << none;
        QTest::newRow("typed: duplicate with a bang")
            << start << "typed !gamma" << int(Typed::Duplicate) << start << none;
        QTest::newRow("typed: duplicate apart from blanks")
            << start << "typed  gam ma" << int(Typed::Duplicate) << start << none;
        QTest::newRow("typed: other case is no duplicate")
            << start << "typed Gamma" << int(Typed::Added) << QStringList{"alpha", "gamma", "Gamma"}
            << QStringList{"insert 2-2"};
        QTest::newRow("typed: blank")
            << start << "typed    " << int(Typed::Nothing) << start << none;
        QTest::newRow("remove") << start << "remove 1" << -1 << QStringList{"alpha"}
                                << QStringList{"remove 1-1"};
        QTest::newRow("remove with nothing selected")
            << start << "remove -1" << -1 << start << none;
        QTest::newRow("emptied on entering a room")
            << start << "clear" << -1 << none << QStringList{"reset"};
    }
    void actions() {
        QFETCH(QStringList, start);
        QFETCH(QString, action);
        QFETCH(int, typed);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, changes);
        ServerHandleList handles;
        for (const QString& h : start)
            handles.add(h);
        ModelLog log(&handles);
        const QString verb = action.section(QLatin1Char(' '), 0, 0);
        const QString arg = action.section(QLatin1Char(' '), 1);
        if (verb == QLatin1String("add"))
            handles.add(arg);
        else if (verb == QLatin1String("typed"))
            QCOMPARE(int(handles.addTyped(arg)), typed);
        else if (verb == QLatin1String("remove"))
            handles.removeAt(arg.toInt());
        else if (verb == QLatin1String("clear"))
            handles.clear();
        QCOMPARE(log.rows(), rows);
        QCOMPARE(log.changes, changes);
    }

    void containsIsExact() {
        ServerHandleList handles;
        handles.add(QStringLiteral("Mailer"));
        QVERIFY(handles.contains(QStringLiteral("Mailer")));
        QVERIFY(!handles.contains(QStringLiteral("mailer")));
        QVERIFY(!handles.contains(QStringLiteral("Mail")));
    }
};

QTEST_GUILESS_MAIN(TestServerHandleList)
#include "tst_server_handle_list.moc"
