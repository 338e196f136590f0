// Every editable box of the whole program, typed into by keys: what the box shows, what goes
// to the server and what is stored is the text typed, never an entry of the box's list that
// begins with it.
#include "app/options_pages.h"
#include "app/servers_wiring.h"
#include "lists/manual_requests.h"
#include "lists/ui/frm_manual_request.h"
#include "lists/ui/frm_results.h"
#include "platform/settings.h"
#include "servers/ui/command_menu.h"
#include "servers/ui/screen_names.h"
#include "session/irc_server_list.h"
#include "support/fake_irc.h"
#include "support/whole_program.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QSet>
#include <QTabWidget>
#include <QtTest>

using namespace parvel;
using parvel::test::FakeIrc;

namespace {

struct Program : parvel::test::WholeProgram {
    FakeIrc irc;
    QMap<QString, QString> typed; // box name -> the keys typed into it
    QMap<QString, QString> shown; // box name -> its text once the focus had left it

    // Keys typed into the box as a user does (the box has the focus), then Enter where the
    // box does nothing of its own on it, after which the focus leaves the box, as it does
    // when the user goes on to click a button.
    enum Finish { FocusOut, EnterAndFocusOut };
    void typeInto(QComboBox* box, const QString& keys, Finish finish = EnterAndFocusOut) {
        QWidget* w = box->window();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        box->clearEditText();
        box->setFocus();
        QTRY_VERIFY(box->lineEdit()->hasFocus());
        QTest::keyClicks(box->lineEdit(), keys);
        if (finish == EnterAndFocusOut)
            QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        box->lineEdit()->clearFocus();
        typed[box->objectName()] = keys;
        shown[box->objectName()] = box->currentText();
    }
    // Waits until the room has been sent this many lines in all.
    void waitForRoomLines(int n) { QTRY_COMPARE_WITH_TIMEOUT(sentToRoom().size(), n, 5000); }
    QStringList sentToRoom() const {
        QStringList out;
        for (const QString& l : irc.lines.value(0))
            if (l.startsWith(QLatin1String("PRIVMSG #room :")))
                out << l.mid(15);
        return out;
    }
    QStringList editableBoxes(const QWidget* under) const {
        QStringList out;
        for (const QComboBox* b : under->findChildren<QComboBox*>())
            if (b->isEditable())
                out << b->objectName();
        return out;
    }
};

} // namespace

class TestTypedBoxes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyEditableBoxKeepsTheTypedPrefix();
    void removingTheChosenHandleChoosesNoOther();
    void aBoxChangedBehindItsValueChangesNothingSent_data();
    void aBoxChangedBehindItsValueChangesNothingSent();
    void aConnectBoxChangedBehindItsValueChangesNothingSent_data();
    void aConnectBoxChangedBehindItsValueChangesNothingSent();
};

void TestTypedBoxes::everyEditableBoxKeepsTheTypedPrefix() {
    Program p;
    frmMain& w = p.window();
    OptionsPages& o = p.app->runtime().optionPages();
    o.chkOptionsLogging[0]->setChecked(true); // keep a request log
    o.chkOptionsMisc[1]->setChecked(false);   // no access code requests of our own
    o.chkOptionsMisc[2]->setChecked(true);    // our own requests are not servers found
    p.connectTo(p.irc);
    QSet<QString> boxes;
    for (const QString& name : p.editableBoxes(&w))
        boxes << name;

    // Two servers announce themselves in the room; their handles fill the handles list.
    p.irc.send(0, ":bot40!b@h PRIVMSG #room :type !bot40 send <screen name> accesscode\r\n");
    p.irc.send(0, ":lantern!l@h PRIVMSG #room :type !lantern send <screen name> accesscode\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(w.cmbServers->count(), 2, 10000);

    // Manage Screen Names: "Bob" and "mysnlong" listed, then "bo" typed and added.
    w.tabMain->setCurrentIndex(3);
    o.selectPage(2);
    for (const char* name : {"Bob", "mysnlong"}) {
        o.cmbScreenNamesNames->setEditText(QString::fromLatin1(name));
        o.cmdScreenNamesAdd->click();
    }
    p.typeInto(o.cmbScreenNamesNames, QStringLiteral("bo"), Program::FocusOut);
    o.cmdScreenNamesAdd->click();
    QVERIFY(p.app->runtime().screenNames().Save_ScreenNames());

    // The Info / Commands page: handle "bot4" and screen name "bo", Commands -> Request Status.
    w.tabMain->setCurrentIndex(1);
    p.typeInto(w.cmbInfoAOLSN, QStringLiteral("bo"));
    p.typeInto(w.cmbServers, QStringLiteral("bot4"));
    p.app->servers().commandMenu()->mnuCommandsStatus->trigger();
    p.waitForRoomLines(1);

    // The input box, with "hello bots" sent before.
    w.cmbSend->setEditText(QStringLiteral("hello bots"));
    w.cmdSend->click();
    p.typeInto(w.cmbSend, QStringLiteral("hel"), Program::FocusOut);
    w.cmdSend->click();
    p.waitForRoomLines(3);
    const QString history = w.cmbSend->itemText(0);

    // The List tab: screen name "mysn" beside the listed "mysnlong", Request Selected.
    w.tabMain->setCurrentIndex(2);
    p.loadList();
    p.app->lists().serverList().setChecked(0, true);
    p.typeInto(p.app->lists().cmbListAOLSN, QStringLiteral("mysn"));
    p.app->lists().cmdRequest->click();
    p.waitForRoomLines(4);

    // The manual request window: server "Lan" beside the listed "lantern".
    w.cmdManualRequest->click();
    frmManualRequest* manual = p.app->manualRequestWindow();
    QVERIFY(manual);
    for (const QString& name : p.editableBoxes(manual))
        boxes << name;
    p.typeInto(manual->cmbRequestFrom, QStringLiteral("Lan"));
    manual->txtRequest->setText(QStringLiteral("7"));
    manual->cmdAdd->click();
    const QString row = manual->requests().list().server(0);
    p.typeInto(manual->cmbManualAOLSN, QStringLiteral("my"));
    manual->cmdRequest->click();
    p.waitForRoomLines(5);
    QTRY_VERIFY_WITH_TIMEOUT(!manual->requests().isRunning(), 5000);
    manual->cmdReturn->click();
    QTRY_VERIFY(!p.app->manualRequestWindow());

    // The search window, twice: "Item 4" searched first, then "item" typed beside it.
    QStringList matches;
    int searches = 0;
    const auto search = [&] {
        auto* results = w.findChild<frmResults*>();
        if (!results)
            return;
        for (const QString& name : p.editableBoxes(results))
            boxes << name;
        if (searches++ == 0) {
            results->cmbSearch->setEditText(QStringLiteral("Item 4"));
        } else {
            p.typeInto(results->cmbSearch, QStringLiteral("item"), Program::FocusOut);
        }
        results->cmdSearch->click();
        matches << results->lblSearchMatches->text();
        results->cmdReturn->click();
    };
    for (int i = 0; i < 2; ++i) {
        QTimer::singleShot(0, &w, search);
        p.app->lists().cmdFind->click();
        QTRY_COMPARE(searches, i + 1);
    }
    QCOMPARE(searches, 2);

    // Each box still shows what was typed, and that is what went out and what was stored.
    QCOMPARE(p.shown, p.typed);
    QCOMPARE(p.sentToRoom(), (QStringList{"!bot4 send bo status", "hello bots", "hel",
                                          "!listbot send mysn 101", "!lan send my 7"}));
    // Handle, screen name, window and mails of each record.
    QCOMPARE(p.logRecords({3, 4, 5, 6}),
             (QStringList{"listbot|mysn|list_window|101", "lan|my|request_window|7"}));
    QFile sns(p.home.filePath(QStringLiteral("sns.ini")));
    QVERIFY(sns.open(QIODevice::ReadOnly));
    QCOMPARE(sns.readAll(), QByteArray("[screen names]\r\ncount=3\r\nname0=Bob\r\n"
                                       "name1=mysnlong\r\nname2=bo\r\n"));
    QCOMPARE(history, QStringLiteral("hel"));
    QCOMPARE(row, QStringLiteral("Lan"));
    QCOMPARE(matches, (QStringList{"Search Matches : 1", "Search Matches : 5"}));
    QCOMPARE(Read_Setting(QStringLiteral("finds"), QStringLiteral("item0"), QString(),
                          p.home.filePath(QStringLiteral("finds.txt"))),
             QStringLiteral("item"));

    // No editable box of the program was left out.
    QCOMPARE(QSet<QString>(p.typed.keyBegin(), p.typed.keyEnd()), boxes);
}

// Remove takes the chosen handle out of the list; the box then addresses nothing rather than
// the entry that took its place.
void TestTypedBoxes::removingTheChosenHandleChoosesNoOther() {
    Program p;
    frmMain& w = p.window();
    for (const char* handle : {"bot40", "lantern"}) {
        w.cmbServers->setEditText(QString::fromLatin1(handle));
        w.cmdInfoAdd->click();
    }
    w.cmbServers->setCurrentIndex(w.cmbServers->findText(QStringLiteral("bot40")));
    w.cmdInfoRemove->click();
    QCOMPARE(w.cmbServers->count(), 1);
    QCOMPARE(w.cmbServers->itemText(0), QStringLiteral("lantern"));
    QCOMPARE(w.cmbServers->currentText(), QString());
    QCOMPARE(w.cmbServers->currentIndex(), -1);
}

namespace {

// What a box shows changed without the box telling anyone, as no user can do it.
void changeBehindItsBack(QWidget* box) {
    const QSignalBlocker quiet(box);
    if (auto* combo = qobject_cast<QComboBox*>(box))
        combo->setEditText(QStringLiteral("hidden"));
    else if (auto* edit = qobject_cast<QLineEdit*>(box))
        edit->setText(QStringLiteral("hidden"));
    if (auto* combo = qobject_cast<QComboBox*>(box); combo && !combo->isEditable())
        combo->setCurrentIndex(-1);
}

} // namespace

// Requests are made of what the user typed, held apart from the boxes: a box whose text
// changed behind that value changes nothing sent.
void TestTypedBoxes::aBoxChangedBehindItsValueChangesNothingSent_data() {
    QTest::addColumn<QString>("box");
    QTest::newRow("none") << QString();
    for (const char* name : {"cmbServers", "txtAccessCode", "cmbInfoAOLSN", "txtListServer",
                             "cmbListAOLSN", "cmbRequestFrom", "txtRequest", "cmbManualAOLSN"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestTypedBoxes::aBoxChangedBehindItsValueChangesNothingSent() {
    QFETCH(QString, box);
    Program p;
    frmMain& w = p.window();
    const auto hideIn = [&box](QWidget* under) {
        if (QWidget* b = under->findChild<QWidget*>(box); b && !box.isEmpty())
            changeBehindItsBack(b);
    };
    OptionsPages& o = p.app->runtime().optionPages();
    o.chkOptionsMisc[1]->setChecked(true); // ask a server found for its access code
    o.chkOptionsMisc[2]->setChecked(true); // our own requests are not servers found
    p.connectTo(p.irc);
    w.cmbServers->setEditText(QStringLiteral("bot4"));
    w.txtAccessCode->setText(QStringLiteral("c0de"));
    w.cmbInfoAOLSN->setEditText(QStringLiteral("bo"));
    w.tabMain->setCurrentIndex(2);
    QCOMPARE(p.app->lists().cmbListAOLSN->currentText(), QStringLiteral("bo"));
    p.loadList();
    p.app->lists().cmbListAOLSN->setEditText(QStringLiteral("mysn"));
    p.app->lists().serverList().setChecked(0, true);
    hideIn(&w);

    // The scan, the Commands menu and Request Selected.
    p.irc.send(0, ":lantern!l@h PRIVMSG #room :type !lantern send <screen name> accesscode\r\n");
    p.waitForRoomLines(1);
    p.app->servers().commandMenu()->mnuCommandsStatus->trigger();
    p.app->servers().commandMenu()->mnuCommandsVerify->trigger();
    p.app->lists().cmdRequest->click();
    p.waitForRoomLines(4);
    QTRY_VERIFY(!p.app->lists().requestQueue().isRunning());

    // The manual request window.
    w.cmdManualRequest->click();
    frmManualRequest* manual = p.app->manualRequestWindow();
    QVERIFY(manual);
    manual->cmbRequestFrom->setEditText(QStringLiteral("Lan"));
    manual->txtRequest->setText(QStringLiteral("7"));
    manual->cmbManualAOLSN->setEditText(QStringLiteral("my"));
    hideIn(manual);
    manual->cmdAdd->click();
    manual->cmdRequest->click();
    p.waitForRoomLines(5);
    QTRY_VERIFY_WITH_TIMEOUT(!manual->requests().isRunning(), 5000);
    manual->cmdReturn->click();

    QCOMPARE(p.sentToRoom(),
             (QStringList{"!lantern send bo accesscode", "!bot4 send bo status",
                          "!bot4 verify bo c0de", "!listbot send mysn 101", "!lan send my 7"}));
}

QTEST_MAIN(TestTypedBoxes)
#include "tst_typed_boxes.moc"

// Connecting is made of the identity the Connect page's boxes are bound to: a nick, the port
// or the chosen server changed behind it changes neither the NICK lines nor where they go.
void TestTypedBoxes::aConnectBoxChangedBehindItsValueChangesNothingSent_data() {
    QTest::addColumn<QString>("box");
    QTest::newRow("none") << QString();
    for (const char* name :
         {"txtConnectNick", "txtAlternateNick", "txtConnectPort", "cmbConnectServer"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestTypedBoxes::aConnectBoxChangedBehindItsValueChangesNothingSent() {
    QFETCH(QString, box);
    Program p;
    frmMain& w = p.window();
    p.irc.refuseNicks = 1; // the preferred nick is taken, so the alternate goes too
    p.app->storedLists().ircServers.append(
        ServerEntry{QStringLiteral("127.0.0.1"), qint32(p.irc.port()), false, {}});
    w.cmbConnectServer->setCurrentIndex(p.app->storedLists().ircServers.size() - 1);
    QCOMPARE(w.txtConnectPort->text(), QString::number(p.irc.port()));
    w.txtConnectNick->setText(QStringLiteral("me"));
    w.txtAlternateNick->setText(QStringLiteral("me2"));
    if (QWidget* b = w.findChild<QWidget*>(box); b && !box.isEmpty())
        changeBehindItsBack(b);

    const qsizetype startUp = p.dialogs.texts().size(); // the missing files of a new home
    w.cmdConnect->click();
    QTRY_VERIFY_WITH_TIMEOUT(p.session().isWelcomed(), 10000);
    QStringList nicks;
    for (const QString& l : p.irc.lines.value(0))
        if (l.startsWith(QLatin1String("NICK ")))
            nicks << l;
    QCOMPARE(nicks, (QStringList{"NICK me", "NICK me2"}));
    QCOMPARE(p.session().currentNick(), QStringLiteral("me2"));
    QCOMPARE(p.dialogs.texts().mid(startUp), QStringList());
}
