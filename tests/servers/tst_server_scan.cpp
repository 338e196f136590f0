#include "app/request_target_binding.h"
#include "platform/dialogs.h"
#include "platform/program_name.h"
#include "servers/server_handle_list.h"
#include "servers/server_scan.h"
#include "servers/ui/server_handles.h"
#include "session/options.h"
#include "session/output_buffer.h"
#include "session/session.h"
#include "session/wire_limit.h"
#include "support/session_probe.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace parvel;

namespace {

const QString kStamp = QStringLiteral("[t] ");

struct Fixture {
    OutputBuffer buffer;
    Session session;
    QComboBox combo;
    ScriptedDialogs dialogs;
    ServerHandleList handles;
    RequestTarget target;
    ServerHandles box{&combo, handles, target, dialogs};
    RequestTargetBinding binding{target}; // the box, bound as the program binds it
    Options options;
    ServerScan scan{buffer, session, handles, options, target};
    QSignalSpy asked{&scan, &ServerScan::accessCodeRequested};

    QPushButton addButton;
    QPushButton removeButton;

    Fixture() {
        binding.bind(&combo, RequestTarget::Field::ServerHandle, true);
        box.connectButtons(&addButton, &removeButton);
        SessionProbe::setCurrentNick(session, QStringLiteral("me"));
        SessionProbe::setCurrentRoom(session, QStringLiteral("#room"));
        SessionProbe::setState(session, ConnectionState::Registered);
    }
    void setOptions(bool restrict, bool request, const QString& screenName) {
        options.setFlag(OptionField::RestrictScanning, restrict);
        options.setFlag(OptionField::RequestAccessCode, request);
        target.setText(RequestTarget::Field::InfoScreenName, screenName);
    }
    QStringList bufferTexts() const {
        QStringList all;
        for (qsizetype i = 0; i < buffer.pending(); ++i)
            all << buffer.at(i).text + QLatin1Char('|') + QString::number(int(buffer.at(i).kind));
        return all;
    }
    // Each server asked for its code, as handle|screen name.
    QStringList askedFor() const {
        QStringList all;
        for (const QList<QVariant>& args : asked)
            all << args.at(0).toString() + QLatin1Char('|') + args.at(1).toString();
        return all;
    }
};

QString announce(const QString& upper, bool requesting) {
    return QStringLiteral("\r\n") + ServerScan::kPrefix + upper + ServerScan::kMiddle +
           (requesting ? ServerScan::kRequesting : ServerScan::kCannotRequest) +
           QStringLiteral("|5");
}

QString echo(const QString& text) {
    return QStringLiteral("\r\n[t] \x03"
                          "1<me> ") +
           text + QStringLiteral("|2");
}

} // namespace

class TestServerScan : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scan_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("restrict");
        QTest::addColumn<bool>("request");
        QTest::addColumn<QString>("screenName");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QStringList>("queued");
        QTest::addColumn<QStringList>("asked");

        const QString req = QStringLiteral("\r\n\x03"
                                           "1<joe> !Mailer send bob 12");
        const QString ask = QStringLiteral("!mailer send sn accesscode");
        const QStringList none;
        const QStringList mailer{QStringLiteral("mailer")};
        QTest::newRow("request line, unrestricted")
            << req << false << true << "sn" << none << mailer
            << QStringList{announce("MAILER", true)} << QStringList{"mailer|sn"};
        QTest::newRow("request line, restricted")
            << req << true << true << "sn" << none << none << none << none;
        QTest::newRow("advert with coloured trigger, restricted")
            << QStringLiteral("\r\n<srv> type !\x03"
                              "4Mailer send <sn> accesscode")
            << true << true << "sn" << none << mailer << QStringList{announce("MAILER", true)}
            << QStringList{"mailer|sn"};
        QTest::newRow("option off") << req << false << false << "sn" << none << mailer
                                    << QStringList{announce("MAILER", false)} << none;
        QTest::newRow("blank screen name") << req << false << true << "   " << none << mailer
                                           << QStringList{announce("MAILER", false)} << none;
        QTest::newRow("screen name sent as typed")
            << req << false << true << " s n " << none << mailer
            << QStringList{announce("MAILER", true)} << QStringList{"mailer| s n "};
        QTest::newRow("known handle")
            << req << false << true << "sn" << mailer << mailer << none << none;
        QTest::newRow("own echo of the request")
            << echo(ask).chopped(2) << false << true << "sn" << mailer << mailer << none << none;
        QTest::newRow("known in other case is new")
            << req << false << true << "sn" << QStringList{"Mailer"}
            << QStringList{"Mailer", "mailer"} << QStringList{announce("MAILER", true)}
            << QStringList{"mailer|sn"};
        QTest::newRow("no handle found") << QStringLiteral("!mailer send bob") << false << true
                                         << "sn" << none << none << none << none;
        // One more letter and the request would pass what a server relays on one line.
        const QString longest(
            kMaxSentLine - int(QStringLiteral("PRIVMSG #room :! send sn accesscode\r\n").size()),
            QLatin1Char('h'));
        QTest::newRow("longest handle that can be asked")
            << QStringLiteral("\r\n<joe> !") + longest + QStringLiteral(" send x") << false << true
            << "sn" << none << QStringList{longest}
            << QStringList{announce(longest.toUpper(), true)} << QStringList{longest + "|sn"};
        QTest::newRow("handle too long to ask for")
            << QStringLiteral("\r\n<joe> !") + longest + QStringLiteral("h send x") << false << true
            << "sn" << none << none << none << none;
        QTest::newRow("known handle apart from a line end")
            << QStringLiteral("\r\n<joe> !Mailer\r send bob 12") << false << true << "sn" << mailer
            << mailer << none << none;
        QTest::newRow("known handle apart from a nul")
            << QStringLiteral("\r\n<joe> !Mai") + QChar(0) + QStringLiteral("ler send bob 12")
            << false << true << "sn" << mailer << mailer << none << none;
        QTest::newRow("new handle asked without its control characters")
            << QStringLiteral("\r\n<joe> !Mailer\n\x01 send bob 12") << false << true << "sn"
            << none << mailer << QStringList{announce("MAILER", true)} << QStringList{"mailer|sn"};
        QTest::newRow("handle ends in bang")
            << QStringLiteral("\r\n<s> type mailer! send x accesscode") << true << true << "sn"
            << none << none << none << none;
    }
    void scan() {
        QFETCH(QString, line);
        QFETCH(bool, restrict);
        QFETCH(bool, request);
        QFETCH(QString, screenName);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(QStringList, queued);
        QFETCH(QStringList, asked);
        Fixture f;
        f.setOptions(restrict, request, screenName);
        for (const QString& h : before)
            f.handles.add(h);
        QCOMPARE(f.scan.scanLine(line), after.size() > before.size());
        QCOMPARE(f.handles.entries(), after);
        QCOMPARE(f.bufferTexts(), queued);
        QCOMPARE(f.askedFor(), asked);
    }

    // A server is asked once per connection, however often the list forgets it; the next
    // connection asks again.
    void asksEachHandleOncePerConnection() {
        Fixture f;
        f.setOptions(false, true, QStringLiteral("sn"));
        const QString line = QStringLiteral("\r\n<bot> !mailer send x");
        const QString ask = QStringLiteral("mailer|sn");
        QVERIFY(f.scan.scanLine(line));
        f.handles.clear();
        f.buffer = OutputBuffer();
        QVERIFY(f.scan.scanLine(line));
        QCOMPARE(f.handles.entries(), QStringList{QStringLiteral("mailer")});
        QCOMPARE(f.bufferTexts(), QStringList{QStringLiteral("\r\n") + ServerScan::kPrefix +
                                              QStringLiteral("MAILER") + ServerScan::kMiddle +
                                              ServerScan::kAskedBefore + QStringLiteral("|5")});
        QCOMPARE(f.askedFor(), QStringList{ask});
        f.scan.forgetAsked();
        f.handles.clear();
        QVERIFY(f.scan.scanLine(line));
        QCOMPARE(f.askedFor(), (QStringList{ask, ask}));
    }

    // Out of a room nothing is asked, announced or kept; back in one, the same line asks.
    void asksOnlyInARoom_data() {
        QTest::addColumn<int>("state");
        QTest::newRow("registered, kicked from the room") << int(ConnectionState::Registered);
        QTest::newRow("registering again") << int(ConnectionState::Connecting);
        QTest::newRow("disconnected") << int(ConnectionState::Disconnected);
    }
    void asksOnlyInARoom() {
        QFETCH(int, state);
        Fixture f;
        f.setOptions(false, true, QStringLiteral("sn"));
        SessionProbe::setCurrentRoom(f.session, QString());
        SessionProbe::setState(f.session, ConnectionState(state));
        const QString line = QStringLiteral("\r\n<bot> !mailer send x");
        QVERIFY(!f.scan.scanLine(line));
        QCOMPARE(f.handles.entries(), QStringList());
        QCOMPARE(f.bufferTexts(), QStringList());
        QCOMPARE(f.askedFor(), QStringList());
        SessionProbe::setState(f.session, ConnectionState::Registered);
        SessionProbe::setCurrentRoom(f.session, QStringLiteral("#room"));
        QVERIFY(f.scan.scanLine(line));
        QCOMPARE(f.askedFor(), QStringList{"mailer|sn"});
    }

    void handlesSortedIgnoringCase() {
        Fixture f;
        f.combo.setEditText(QStringLiteral("typed"));
        for (const char* h : {"beta", "Alpha", "gamma", "alpha2", "Beta"})
            f.handles.add(QString::fromLatin1(h));
        QCOMPARE(f.handles.entries(), (QStringList{"Alpha", "alpha2", "beta", "Beta", "gamma"}));
        QCOMPARE(f.combo.currentText(), QStringLiteral("typed"));
    }

    // The edit field is the handle the menu addresses: a handle found underneath it leaves it
    // showing what it showed, or becomes its text when it showed none; entering a room with
    // the list emptied leaves no handle of the last room's server in it.
    void editFieldWhenTheListChanges_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("chosenAfter");
        QTest::newRow("typed, first handle found") << QStringList{} << -1 << "mine"
                                                   << "add mailer"
                                                   << "mine" << -1;
        QTest::newRow("typed, another handle found") << QStringList{"a"} << -1 << "mine"
                                                     << "add b"
                                                     << "mine" << -1;
        QTest::newRow("nothing shown, first handle found") << QStringList{} << -1 << ""
                                                           << "add mailer"
                                                           << "mailer" << 0;
        QTest::newRow("nothing shown, another handle found") << QStringList{"a", "c"} << -1 << ""
                                                             << "add b"
                                                             << "b" << 1;
        QTest::newRow("only blanks shown, handle found") << QStringList{"a"} << -1 << "  "
                                                         << "add b"
                                                         << "b" << 1;
        QTest::newRow("chosen handle stays chosen") << QStringList{"b"} << 0 << ""
                                                    << "add a"
                                                    << "b" << 1;
        QTest::newRow("typed, list emptied") << QStringList{"a", "b"} << -1 << "mine"
                                             << "clear"
                                             << "" << -1;
        QTest::newRow("chosen, list emptied") << QStringList{"a", "b"} << 1 << ""
                                              << "clear"
                                              << "" << -1;
    }
    void editFieldWhenTheListChanges() {
        QFETCH(QStringList, before);
        QFETCH(int, chosen);
        QFETCH(QString, typed);
        QFETCH(QString, change);
        QFETCH(QString, shown);
        QFETCH(int, chosenAfter);
        Fixture f;
        for (const QString& h : before)
            f.handles.add(h);
        f.combo.setCurrentIndex(chosen);
        if (!typed.isEmpty())
            f.combo.setEditText(typed);
        if (change == QLatin1String("clear"))
            f.handles.clear();
        else
            f.handles.add(change.section(QLatin1Char(' '), 1));
        QCOMPARE(f.combo.currentText(), shown);
        QCOMPARE(f.combo.currentIndex(), chosenAfter);
    }

    void addByHand_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("duplicate");
        QTest::newRow("leading bang dropped, case kept")
            << QStringList{} << "!Mailer" << QStringList{"Mailer"} << false;
        QTest::newRow("colour codes and blanks kept") << QStringList{}
                                                      << QStringLiteral("M a\x03"
                                                                        "4")
                                                      << QStringList{"M a\x03"
                                                                     "4"}
                                                      << false;
        QTest::newRow("duplicate")
            << QStringList{"Mailer"} << "Mailer" << QStringList{"Mailer"} << true;
        QTest::newRow("duplicate with a bang")
            << QStringList{"Mailer"} << "!Mailer" << QStringList{"Mailer"} << true;
        QTest::newRow("duplicate apart from blanks")
            << QStringList{"Mailer"} << " Mai ler" << QStringList{"Mailer"} << true;
        QTest::newRow("other case is no duplicate")
            << QStringList{"Mailer"} << "mailer" << QStringList{"Mailer", "mailer"} << false;
        QTest::newRow("blank") << QStringList{"a"} << "   " << QStringList{"a"} << false;
    }
    void addByHand() {
        QFETCH(QStringList, before);
        QFETCH(QString, typed);
        QFETCH(QStringList, after);
        QFETCH(bool, duplicate);
        Fixture f;
        for (const QString& h : before)
            f.handles.add(h);
        f.combo.setEditText(typed);
        f.addButton.click();
        QCOMPARE(f.handles.entries(), after);
        QCOMPARE(f.dialogs.texts(),
                 duplicate ? QStringList{ServerHandles::kDuplicate} : QStringList{});
        if (duplicate)
            QCOMPARE(f.dialogs.asked.first().title, programName());
    }

    void removeByHand() {
        Fixture f;
        for (const char* h : {"a", "b", "c"})
            f.handles.add(QString::fromLatin1(h));
        f.combo.setCurrentIndex(1);
        f.removeButton.click();
        QCOMPARE(f.handles.entries(), (QStringList{"a", "c"}));
        f.combo.setEditText(QStringLiteral("typed"));
        f.removeButton.click();
        QCOMPARE(f.handles.entries(), (QStringList{"a", "c"}));
    }
};

QTEST_MAIN(TestServerScan)
#include "tst_server_scan.moc"
