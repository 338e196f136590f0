// How a request of the List tab or of the manual request window goes out in the whole
// program: its record (when the log is kept and the request has one), then its echo in the
// room, then the line to the server.
#include "app/options_pages.h"
#include "lists/manual_requests.h"
#include "lists/ui/frm_manual_request.h"
#include "lists/ui/list_panel.h"
#include "support/fake_irc.h"
#include "support/whole_program.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

using namespace parvel;
using parvel::test::FakeIrc;

class TestRequestWiring : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void recordEchoThenLine_data() {
        QTest::addColumn<bool>("logging");
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QList<int>>("recordsAtSend");
        QTest::newRow("log kept") << true
                                  << QStringList{"listbot|my sn|list_window|101",
                                                 "mailbot|my sn|request_window|12"}
                                  << QList<int>{1, 1, 2};
        QTest::newRow("log off") << false << QStringList{} << QList<int>{0, 0, 0};
    }
    void recordEchoThenLine() {
        QFETCH(bool, logging);
        QFETCH(QStringList, records);
        QFETCH(QList<int>, recordsAtSend);
        FakeIrc irc;
        parvel::test::WholeProgram p;
        OptionsPages& o = p.app->runtime().optionPages();
        o.chkOptionsLogging[0]->setChecked(logging);
        o.chkOptionsMisc[2]->setChecked(true); // our own requests are not servers found
        o.scrOptionsRequesting->setValue(0);
        p.connectTo(irc);
        p.setScreenName(QStringLiteral("my sn"));

        // At each line sent: the records so far, and whether its echo was queued just before.
        QStringList lines;
        QList<int> recordsSoFar;
        QList<bool> echoedFirst;
        OutputBuffer& buffer = p.app->irc().buffer;
        QObject::connect(&p.session(), &Session::lineSent, &p.window(), [&](const QByteArray& l) {
            const QString line = QString::fromUtf8(l).trimmed();
            if (!line.startsWith(QLatin1String("PRIVMSG #room :!")))
                return;
            lines << line;
            recordsSoFar << int(p.logRecords({3, 4, 5, 6}).size());
            echoedFirst << (buffer.pending() > 0 &&
                            buffer.at(buffer.pending() - 1).text.endsWith(line.mid(15)));
        });

        // Request Selected with the first item checked, then a double click on the second.
        p.loadList();
        p.app->lists().serverList().setChecked(0, true);
        p.app->lists().cmdRequest->click();
        QTRY_VERIFY(!p.app->lists().requestQueue().isRunning());
        p.app->lists().requestQueue().requestRow(1, true, 1);
        QCOMPARE(p.window().barStatusPass->text(), QStringLiteral("Requests done: 1 sent."));

        // One row of the manual request window.
        p.window().cmdManualRequest->click();
        frmManualRequest* manual = p.app->manualRequestWindow();
        QVERIFY(manual);
        manual->cmbRequestFrom->setEditText(QStringLiteral("MailBot"));
        manual->txtRequest->setText(QStringLiteral("12"));
        manual->cmdAdd->click();
        manual->cmdRequest->click();
        QTRY_VERIFY_WITH_TIMEOUT(!manual->requests().isRunning(), 5000);
        QCOMPARE(p.window().barStatusPass->text(), QStringLiteral("Requests done: 1 sent."));
        manual->cmdReturn->click();

        QCOMPARE(lines, (QStringList{"PRIVMSG #room :!listbot send my sn 101",
                                     "PRIVMSG #room :!listbot send my sn 102",
                                     "PRIVMSG #room :!mailbot send my sn 12"}));
        QCOMPARE(echoedFirst, (QList<bool>{true, true, true}));
        QCOMPARE(recordsSoFar, recordsAtSend);
        QCOMPARE(p.logRecords({3, 4, 5, 6}), records);
    }
};

QTEST_MAIN(TestRequestWiring)
#include "tst_request_wiring.moc"
