#include "session/irc_server_list.h"
#include "support/model_log.h"

#include <QtTest>

using namespace parvel;
using parvel::test::ModelLog;

namespace {

using Outcome = IrcServerList::AddOutcome;

// "host:port", or "host:+port" for TLS.
QList<ServerEntry> entries(const QStringList& hostPorts) {
    QList<ServerEntry> out;
    for (const QString& hp : hostPorts) {
        const QString port = hp.section(QLatin1Char(':'), 1);
        out << ServerEntry{hp.section(QLatin1Char(':'), 0, 0),
                           port.toInt(),
                           port.startsWith(QLatin1Char('+')),
                           {}};
    }
    return out;
}

// Every row as a combo box reads it: its text, ":", its item data (with a "+" for TLS).
QStringList shown(const IrcServerList& list) {
    QStringList out;
    for (int r = 0; r < list.rowCount(); ++r)
        out << list.index(r).data().toString() + QLatin1Char(':') +
                   (list.at(r).tls ? QStringLiteral("+") : QString()) +
                   QString::number(list.index(r).data(Qt::UserRole).toInt());
    return out;
}

} // namespace

class TestIrcServerList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void actions_data() {
        QTest::addColumn<QStringList>("start");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("outcome"); // -1: not an Add
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("changes");
        const QStringList start{"a.net:6667", "b.net:7000"};
        const QStringList none;
        const int added = int(Outcome::Added);
        const int noAdd = -1;
        QTest::newRow("added last, host lower-cased")
            << start << "add Irc.X.Net:6667" << added
            << QStringList{"a.net:6667", "b.net:7000", "irc.x.net:6667"}
            << QStringList{"insert 2-2"};
        QTest::newRow("duplicates allowed")
            << start << "add a.net:6667" << added
            << QStringList{"a.net:6667", "b.net:7000", "a.net:6667"} << QStringList{"insert 2-2"};
        QTest::newRow("inner blanks kept, fields after a second colon ignored")
            << QStringList{} << "add My Host:7000:junk" << added << QStringList{"my host:7000"}
            << QStringList{"insert 0-0"};
        QTest::newRow("cancelled") << start << "add " << int(Outcome::NoPort) << start << none;
        QTest::newRow("ends with the colon")
            << start << "add irc.x.net:" << int(Outcome::NoPort) << start << none;
        QTest::newRow("blanks before the colon")
            << start << "add    :6667" << int(Outcome::NoServer) << start << none;
        QTest::newRow("letters for a port")
            << start << "add irc.x.net:abc" << int(Outcome::PortNotNumeric) << start << none;
        QTest::newRow("port of a row changed")
            << start << "port 1 7001" << noAdd << QStringList{"a.net:6667", "b.net:7001"}
            << QStringList{"data 1-1"};
        QTest::newRow("same port again is no change")
            << start << "port 1 7000" << noAdd << start << none;
        QTest::newRow("port of no row") << start << "port -1 7001" << noAdd << start << none;
        QTest::newRow("TLS added with a plus")
            << start << "add irc.x.net:+6697" << added
            << QStringList{"a.net:6667", "b.net:7000", "irc.x.net:+6697"}
            << QStringList{"insert 2-2"};
        QTest::newRow("a plus with no number")
            << start << "add irc.x.net:+" << int(Outcome::PortNotNumeric) << start << none;
        QTest::newRow("same port made TLS is a change")
            << start << "port 1 +7000" << noAdd << QStringList{"a.net:6667", "b.net:+7000"}
            << QStringList{"data 1-1"};
        QTest::newRow("TLS port made plain is a change")
            << QStringList{"a.net:+6697"} << "port 0 6697" << noAdd << QStringList{"a.net:6697"}
            << QStringList{"data 0-0"};
        QTest::newRow("remove") << start << "remove 0" << noAdd << QStringList{"b.net:7000"}
                                << QStringList{"remove 0-0"};
        QTest::newRow("remove with nothing chosen")
            << start << "remove -1" << noAdd << start << none;
        QTest::newRow("load after what is there, file order")
            << start << "load z.net:1,c.net:40000" << noAdd
            << QStringList{"a.net:6667", "b.net:7000", "z.net:1", "c.net:40000"}
            << QStringList{"insert 2-3"};
    }
    void actions() {
        QFETCH(QStringList, start);
        QFETCH(QString, action);
        QFETCH(int, outcome);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, changes);
        IrcServerList list;
        list.append(entries(start));
        ModelLog log(&list);
        const QStringList words = action.split(QLatin1Char(' '));
        const QString rest = action.section(QLatin1Char(' '), 1);
        if (words[0] == QLatin1String("add"))
            QCOMPARE(int(list.addAnswer(rest)), outcome);
        else if (words[0] == QLatin1String("port")) {
            qint32 port = 0;
            bool tls = false;
            QVERIFY(readPortText(words[2], &port, &tls));
            list.setPort(words[1].toInt(), port, tls);
        } else if (words[0] == QLatin1String("remove"))
            QCOMPARE(list.removeAt(words[1].toInt()), !changes.isEmpty());
        else if (words[0] == QLatin1String("load"))
            list.append(entries(rest.split(QLatin1Char(','))));
        QCOMPARE(shown(list), rows);
        QCOMPARE(log.changes, changes);
    }

    void findsAServerByHostInAnyCaseAndPort() {
        IrcServerList list;
        list.append(entries({"a.net:6667", "irc.b.net:6667", "irc.b.net:7000"}));
        QCOMPARE(list.indexOf(QStringLiteral("IRC.B.net"), 7000), 2);
        QCOMPARE(list.indexOf(QStringLiteral("irc.b.net"), 6668), -1);
        QCOMPARE(list.indexOf(QStringLiteral("c.net"), 6667), -1);
        // The same host and port over TLS is another server.
        list.append(entries({"irc.b.net:+7000"}));
        QCOMPARE(list.indexOf(QStringLiteral("irc.b.net"), 7000, true), 3);
        QCOMPARE(list.indexOf(QStringLiteral("irc.b.net"), 7000, false), 2);
    }
};

QTEST_GUILESS_MAIN(TestIrcServerList)
#include "tst_irc_server_list.moc"
