#include "session/channel_names.h"
#include "support/model_log.h"

#include <QtTest>

using namespace parvel;
using parvel::test::ModelLog;

Q_DECLARE_METATYPE(ChannelNames::AddOutcome)

namespace {

using Outcome = ChannelNames::AddOutcome;

// "add ANSWER", "remove ROW", "reset" or "load A,B,...".
Outcome apply(ChannelNames& names, const QString& action) {
    const QString verb = action.section(QLatin1Char(' '), 0, 0);
    const QString arg = action.section(QLatin1Char(' '), 1);
    if (verb == QLatin1String("add"))
        return names.addAnswer(arg);
    if (verb == QLatin1String("remove"))
        names.removeAt(arg.toInt());
    else if (verb == QLatin1String("reset"))
        names.resetToDefaults();
    else if (verb == QLatin1String("load"))
        names.addLoaded(arg.isEmpty() ? QStringList() : arg.split(QLatin1Char(',')));
    return Outcome::Nothing;
}

} // namespace

class TestChannelNames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void actions_data() {
        QTest::addColumn<QStringList>("start");
        QTest::addColumn<QString>("action");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("changes");
        const QStringList start{"#alpha", "#mails"};
        const QStringList none;
        QTest::newRow("mixed case without # goes last")
            << start << "add New Room" << Outcome::Added
            << QStringList{"#alpha", "#mails", "#newroom"} << QStringList{"insert 2-2"};
        QTest::newRow("sorted into place")
            << start << "add #Beta" << Outcome::Added << QStringList{"#alpha", "#beta", "#mails"}
            << QStringList{"insert 1-1"};
        QTest::newRow("sorted without regard to case")
            << QStringList{"#Alpha", "#Mails"} << "add #beta" << Outcome::Added
            << QStringList{"#Alpha", "#beta", "#Mails"} << QStringList{"insert 1-1"};
        QTest::newRow("into an empty list") << none << "add ab" << Outcome::Added
                                            << QStringList{"#ab"} << QStringList{"insert 0-0"};
        QTest::newRow("blank then # gets a second #")
            << start << "add  #beta" << Outcome::Added << QStringList{"##beta", "#alpha", "#mails"}
            << QStringList{"insert 0-0"};
        QTest::newRow("duplicate with # and capitals")
            << start << "add #MAILS" << Outcome::Duplicate << start << none;
        QTest::newRow("duplicate apart from blanks")
            << start << "add # ma ils" << Outcome::Duplicate << start << none;
        QTest::newRow("duplicate of a loaded entry in capitals")
            << QStringList{"#Mails"} << "add mails" << Outcome::Duplicate << QStringList{"#Mails"}
            << none;
        QTest::newRow("one letter") << start << "add x" << Outcome::TooShort << start << none;
        QTest::newRow("# and one letter")
            << start << "add #x" << Outcome::TooShort << start << none;
        QTest::newRow("blanks only") << start << "add    " << Outcome::Nothing << start << none;
        QTest::newRow("cancelled") << start << "add " << Outcome::Nothing << start << none;
        QTest::newRow("remove a row") << start << "remove 0" << Outcome::Nothing
                                      << QStringList{"#mails"} << QStringList{"remove 0-0"};
        QTest::newRow("remove with nothing selected")
            << start << "remove -1" << Outcome::Nothing << start << none;
        QTest::newRow("remove past the end")
            << start << "remove 2" << Outcome::Nothing << start << none;
        QTest::newRow("reset whatever was there")
            << QStringList{"#zzz", "#only"} << "reset" << Outcome::Nothing
            << ChannelNames::defaultChannels() << QStringList{"reset"};
        // A loaded file changes the list once, however many rooms it holds: a change per room
        // made 100,000 rooms take minutes.
        QTest::newRow("load sorts each name into place")
            << QStringList{"#mails"} << "load #zz,#aa" << Outcome::Nothing
            << QStringList{"#aa", "#mails", "#zz"} << QStringList{"reset"};
        QTest::newRow("load sorts without regard to case, equal names in file order")
            << QStringList{"#b"} << "load #C,#a,#B" << Outcome::Nothing
            << QStringList{"#a", "#b", "#B", "#C"} << QStringList{"reset"};
        QTest::newRow("load puts equal names after those listed, in file order")
            << QStringList{"#a", "#M", "#z"} << "load #m,#Z,#M,#b,#A" << Outcome::Nothing
            << QStringList{"#a", "#A", "#b", "#M", "#m", "#M", "#z", "#Z"} << QStringList{"reset"};
        QTest::newRow("load of nothing") << start << "load " << Outcome::Nothing << start << none;
    }
    void actions() {
        QFETCH(QStringList, start);
        QFETCH(QString, action);
        QFETCH(Outcome, outcome);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, changes);
        ChannelNames names;
        names.addLoaded(start);
        ModelLog log(&names);
        QCOMPARE(apply(names, action), outcome);
        QCOMPARE(log.rows(), rows);
        QCOMPARE(log.changes, changes);
    }

    void addedNameIsReported() {
        ChannelNames names;
        QString added;
        QCOMPARE(names.addAnswer(QStringLiteral("New Room"), &added), Outcome::Added);
        QCOMPARE(added, QStringLiteral("#newroom"));
        QString untouched = QStringLiteral("kept");
        QCOMPARE(names.addAnswer(QStringLiteral("#NewRoom"), &untouched), Outcome::Duplicate);
        QCOMPARE(untouched, QStringLiteral("kept"));
    }

    void viewsCannotEditTheRows() {
        ChannelNames names;
        names.addLoaded({QStringLiteral("#a")});
        const Qt::ItemFlags flags = names.flags(names.index(0));
        QVERIFY(flags & Qt::ItemIsSelectable);
        QVERIFY(!(flags & (Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled)));
        QVERIFY(!names.setData(names.index(0), QStringLiteral("#b")));
        QCOMPARE(names.at(0), QStringLiteral("#a"));
    }
};

QTEST_GUILESS_MAIN(TestChannelNames)
#include "tst_channel_names.moc"
