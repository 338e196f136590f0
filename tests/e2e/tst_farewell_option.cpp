// Leaving a room with and without the program's farewell line, as the loopback server sees it:
// Disconnect, closing the window and the typed /quit.
#include "app/options_pages.h"
#include "session/ui/connect_page.h"
#include "support/fake_irc.h"
#include "support/whole_program.h"

#include <QCheckBox>
#include <QtTest>

using namespace parvel;
using parvel::test::FakeIrc;

class TestFarewellOption : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void leaving_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("farewell"); // the option's box
        QTest::addColumn<QString>("quit");
        for (const bool on : {true, false}) {
            const char* state = on ? "on" : "off";
            QTest::addRow("Disconnect, %s", state) << "disconnect" << on << "QUIT";
            QTest::addRow("closing, %s", state) << "close" << on << "QUIT";
            QTest::addRow("/quit, %s", state) << "typed" << on << "QUIT :see you";
        }
    }
    void leaving() {
        QFETCH(QString, how);
        QFETCH(bool, farewell);
        QFETCH(QString, quit);
        FakeIrc irc;
        parvel::test::WholeProgram p;
        QCheckBox* box = p.app->runtime().optionPages().chkOptionsMisc[8];
        QCOMPARE(box->text(), QStringLiteral("Say goodbye with Parvel's line when leaving a room"));
        QVERIFY(box->isChecked()); // what a new user gets
        box->setChecked(farewell);
        p.connectTo(irc);
        if (QTest::currentTestFailed())
            return;
        const qsizetype before = irc.lines[0].size();
        if (how == QLatin1String("disconnect")) {
            p.window().cmdConnect->click();
        } else if (how == QLatin1String("close")) {
            p.window().close();
        } else {
            p.window().cmbSend->setEditText(QStringLiteral("/quit see you"));
            p.window().cmdSend->click();
        }
        QTRY_VERIFY_WITH_TIMEOUT(irc.lines[0].mid(before).contains(quit), 5000);
        QStringList expected{quit};
        if (farewell)
            expected.prepend(ConnectPage::farewellLine(QStringLiteral("#room"),
                                                       p.app->irc().connectPage().websiteAddress)
                                 .chopped(2));
        QCOMPARE(irc.lines[0].mid(before), expected);
    }
};

QTEST_MAIN(TestFarewellOption)
#include "tst_farewell_option.moc"
