// The keys of the main window, pressed on the whole program as a user presses them.
#include "app/chat_view.h"
#include "app/quick_help.h"
#include "lists/ui/server_list_view.h"
#include "support/irc_fixture.h"
#include "support/whole_program.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QTabWidget>
#include <QtTest>

using namespace parvel;
using namespace parvel::test;

namespace {

struct Program : ProgramOnNgircd {
    QLineEdit* input() { return window().cmbSend->lineEdit(); }
    void focusInput() {
        window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window()));
        window().cmbSend->setFocus();
        QTRY_VERIFY(input()->hasFocus());
    }
    void typeLine(const QString& keys) {
        QTest::keyClicks(input(), keys);
        QTest::keyClick(input(), Qt::Key_Return);
    }
    // The box's line after the key, with "|" at the caret.
    QString after(Qt::Key key) {
        QTest::keyClick(input(), key);
        return input()->text().insert(input()->cursorPosition(), QLatin1Char('|'));
    }
};

} // namespace

class TestKeys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        server_ = std::make_unique<NgircdServer>();
        startOrSkip(*server_);
    }

    // Up is the line sent before, as in every chat program; Down comes back to the line that
    // was being typed. The drop-down still lists the lines.
    void upAndDownWalkTheHistory() {
        IrcPeer peer;
        Program p;
        p.joinRoomWith(peer, server_->port());
        p.focusInput();
        for (const char* line : {"one", "two", "three"})
            p.typeLine(QString::fromLatin1(line));
        QCOMPARE(p.input()->text(), QStringLiteral("three")); // the line sent stays
        const QStringList walk{p.after(Qt::Key_Up),   p.after(Qt::Key_Up),   p.after(Qt::Key_Up),
                               p.after(Qt::Key_Down), p.after(Qt::Key_Down), p.after(Qt::Key_Down),
                               p.after(Qt::Key_Down)};
        QCOMPARE(walk, (QStringList{"two|", "one|", "one|", "two|", "three|", "|", "|"}));
        QTest::keyClicks(p.input(), QStringLiteral("draft"));
        QCOMPARE(p.after(Qt::Key_Up), QStringLiteral("three|"));
        QCOMPARE(p.after(Qt::Key_Down), QStringLiteral("draft|"));
        // What Up recalled goes out as it stands.
        QTest::keyClick(p.input(), Qt::Key_Up);
        QTest::keyClick(p.input(), Qt::Key_Up);
        QTest::keyClick(p.input(), Qt::Key_Return);
        QVERIFY(!peer.waitFor(QStringLiteral("^:getter!\\S+ PRIVMSG #room :two$")).isEmpty());

        QCOMPARE(p.window().cmbSend->count(), 4);
        QTest::keyClick(p.input(), Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(p.window().cmbSend->view()->isVisible());
        p.window().cmbSend->hidePopup();
    }

    // Tab completes the nick begun before the caret from who's-here; again, the next one.
    void tabCompletesTheNick() {
        IrcPeer peer, peach;
        QVERIFY(peach.connectAndRegister(server_->port(), QStringLiteral("peach")));
        peach.send(QStringLiteral("JOIN #room"));
        QVERIFY(!peach.waitFor(QStringLiteral(" 366 peach #room ")).isEmpty());
        Program p;
        p.joinRoomWith(peer, server_->port());
        p.focusInput();
        QTest::keyClicks(p.input(), QStringLiteral("pe"));
        QCOMPARE(p.after(Qt::Key_Tab), QStringLiteral("peach: |"));
        QCOMPARE(p.after(Qt::Key_Tab), QStringLiteral("peer: |"));
        QVERIFY(p.input()->hasFocus()); // Tab did not move the focus on
        QTest::keyClicks(p.input(), QStringLiteral("hi and ge"));
        // Our own nick is not offered.
        QCOMPARE(p.after(Qt::Key_Tab), QStringLiteral("peer: hi and ge|"));
        QTest::keyClick(p.input(), Qt::Key_Backspace);
        QTest::keyClick(p.input(), Qt::Key_Backspace);
        QTest::keyClicks(p.input(), QStringLiteral("PEA"));
        QCOMPARE(p.after(Qt::Key_Tab), QStringLiteral("peer: hi and peach |"));
        QTest::keyClick(p.input(), Qt::Key_Return);
        const QString got = peer.waitFor(QStringLiteral("^:getter!\\S+ PRIVMSG #room :"));
        QVERIFY2(got.endsWith(QLatin1String(" PRIVMSG #room :peer: hi and peach")),
                 qPrintable(got));
    }

    // The tab keys work wherever the focus is in the window, round the strip.
    void keysSwitchTabs_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        const int ctrl = Qt::ControlModifier;
        const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        QTest::newRow("Ctrl+Tab in the input box") << "input" << int(Qt::Key_Tab) << ctrl << 0 << 1;
        QTest::newRow("Ctrl+Tab from Help to Status")
            << "input" << int(Qt::Key_Tab) << ctrl << 4 << 0;
        QTest::newRow("Ctrl+Shift+Tab") << "input" << int(Qt::Key_Backtab) << ctrlShift << 2 << 1;
        QTest::newRow("Ctrl+Shift+Tab from Status to Help")
            << "input" << int(Qt::Key_Backtab) << ctrlShift << 0 << 4;
        QTest::newRow("Ctrl+PgDn") << "input" << int(Qt::Key_PageDown) << ctrl << 1 << 2;
        QTest::newRow("Ctrl+PgUp") << "input" << int(Qt::Key_PageUp) << ctrl << 3 << 2;
        QTest::newRow("Ctrl+Tab in the room") << "room" << int(Qt::Key_Tab) << ctrl << 1 << 2;
        QTest::newRow("Ctrl+PgUp in the list") << "list" << int(Qt::Key_PageUp) << ctrl << 2 << 1;
        QTest::newRow("Ctrl+PgDn in the list") << "list" << int(Qt::Key_PageDown) << ctrl << 2 << 3;
        QTest::newRow("F1 in the input box") << "input" << int(Qt::Key_F1) << 0 << 0 << 4;
        QTest::newRow("F1 in the list") << "list" << int(Qt::Key_F1) << 0 << 2 << 4;
    }
    void keysSwitchTabs() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, from);
        QFETCH(int, to);
        WholeProgram p;
        frmMain& w = p.window();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.tabMain->setCurrentIndex(from);
        QWidget* target = w.cmbSend;
        if (focus == QLatin1String("room"))
            target = w.txtChannel;
        else if (focus == QLatin1String("list"))
            target = w.lstServerList;
        target->setFocus();
        QTRY_VERIFY(target->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                        Qt::KeyboardModifiers(modifiers));
        QCOMPARE(w.tabMain->currentIndex(), to);
    }

    // Ctrl+L is the List tab's "Load Server List", "From File", from anywhere in the window.
    void ctrlLLoadsAList() {
        WholeProgram p;
        frmMain& w = p.window();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.tabMain->setCurrentIndex(0);
        w.cmbSend->setFocus();
        QTRY_VERIFY(w.cmbSend->hasFocus());
        const QString path = p.home.filePath(QStringLiteral("mailbot.txt"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("!mailbot send <screen name> <mail #>\n101 First\n102 Second\n");
        f.close();
        p.dialogs.fileAnswers.enqueue(path);
        QSignalSpy loaded(&p.app->lists(), &ListPanel::workEnded);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::ControlModifier);
        QVERIFY(loaded.wait());
        QCOMPARE(w.tabMain->currentIndex(), 2);
        QCOMPARE(p.app->lists().serverList().size(), 2);
        QCOMPARE(p.dialogs.asked.last().kind, QStringLiteral("open"));
    }

    // The Help tab's panel and the shipped help page name every key of the program.
    void everyKeyIsListed() {
        WholeProgram p;
        frmMain& w = p.window();
        w.tabMain->setCurrentIndex(4);
        auto* panel = w.picTab[4]->findChild<QLabel*>(QStringLiteral("lblKeysHelp"));
        QVERIFY(panel);
        QTRY_VERIFY(panel->isVisible());
        QFile page(QStringLiteral(":/help/help.html"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString help = QString::fromUtf8(page.readAll());
        const QStringList keys = quickHelpKeys();
        for (const char* key : {"Ctrl+Tab", "Ctrl+Shift+Tab", "Ctrl+PgDn", "Ctrl+PgUp", "F1",
                                "Ctrl+L", "Up", "Down", "Tab", "Space", "Esc"})
            QVERIFY2(keys.contains(QLatin1String(key)), key);
        for (const QString& key : keys) {
            QVERIFY2(panel->text().contains(key), qPrintable(key));
            QVERIFY2(help.contains(QStringLiteral("<td>") + key) ||
                         help.contains(QStringLiteral(", ") + key + QStringLiteral("</td>")),
                     qPrintable(key));
        }
    }

private:
    std::unique_ptr<NgircdServer> server_;
};

QTEST_MAIN(TestKeys)
#include "tst_keys.moc"
