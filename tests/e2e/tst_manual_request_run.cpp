#include "app/options_pages.h"
#include "lists/manual_requests.h"
#include "lists/ui/frm_manual_request.h"
#include "platform/step_run.h"
#include "support/irc_fixture.h"
#include "support/whole_program.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

using namespace parvel;
using namespace parvel::test;

namespace {

struct Program : ProgramOnNgircd {
    QStringList logRecords() { return WholeProgram::logRecords({3, 5, 6, 7}); }
};

} // namespace

class TestManualRequestRun : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        server_ = std::make_unique<NgircdServer>();
        startOrSkip(*server_);
    }
    void cleanup() { StepRun::setWaitHook({}); }

    void rowsReachThePeerTopToBottom() {
        IrcPeer peer;
        Program p;
        p.joinRoomWith(peer, server_->port());
        if (QTest::currentTestFailed())
            return;
        p.app->runtime().optionPages().scrOptionsRequesting->setValue(1000);
        frmManualRequest* w =
            p.openWithRows({{"MailBot", "12"}, {"OtherBot", "7"}, {"MailBot", "13"}});
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QVERIFY(w->isModal());

        // Requests and waits in the order the run made them; each wait is let through at once.
        QStringList order;
        QObject::connect(&p.app->irc().session, &Session::lineSent, w, [&](const QByteArray& l) {
            if (l.contains(" send my sn "))
                order << QString::fromUtf8(l).trimmed();
        });
        StepRun::setWaitHook([&](StepRun&, qint64 ms) {
            order << QStringLiteral("wait %1").arg(ms);
            return qint64(0);
        });
        w->cmdRequest->click();
        const QStringList expected{"PRIVMSG #room :!mailbot send my sn 12",
                                   "PRIVMSG #room :!otherbot send my sn 7",
                                   "PRIVMSG #room :!mailbot send my sn 13"};
        for (const QString& line : expected) {
            const QString got = peer.waitFor(QStringLiteral("PRIVMSG #room :!"));
            QVERIFY2(got.endsWith(line), qPrintable(got));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!w->requests().isRunning(), 5000);
        QCOMPARE(order, (QStringList{expected[0], "wait 200", "wait 800", expected[1], "wait 200",
                                     "wait 800", expected[2], "wait 200"}));
        QCOMPARE(w->requests().list().size(), 0);
        QCOMPARE(p.logRecords(), (QStringList{"mailbot|request_window|12|unknown",
                                              "otherbot|request_window|7|unknown",
                                              "mailbot|request_window|13|unknown"}));
        w->cmdReturn->click();
        QTRY_VERIFY(!p.app->manualRequestWindow());
    }

    // The server goes away while the run waits after its first request: the run ends there,
    // and nothing more is logged or sent.
    void droppedConnectionEndsTheRun() {
        auto dropping = std::make_unique<NgircdServer>();
        QString why;
        QVERIFY2(dropping->start(&why), qPrintable(why));
        IrcPeer peer;
        Program p;
        p.joinRoomWith(peer, dropping->port());
        if (QTest::currentTestFailed())
            return;
        frmManualRequest* w = p.openWithRows({{"a", "1"}, {"b", "2"}, {"c", "3"}});
        QVERIFY(w);
        StepRun::setWaitHook([&](StepRun&, qint64 ms) {
            dropping.reset(); // stops the server
            return ms;
        });
        w->cmdRequest->click();
        QTRY_VERIFY_WITH_TIMEOUT(!p.app->irc().session.isRegistered(), 10000);
        QTRY_VERIFY(!w->requests().isRunning());
        QCOMPARE(p.requestsSent, QStringList{"PRIVMSG #room :!a send my sn 1"});
        QCOMPARE(p.logRecords(), QStringList{"a|request_window|1|unknown"});
        QCOMPARE(w->lblStatus->text(), QStringLiteral("Status :"));
        QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
        // The rows not sent stay, and the window can be left again.
        QCOMPARE(w->requests().list().size(), 2);
        w->cmdReturn->click();
        QTRY_VERIFY(!p.app->manualRequestWindow());
    }

private:
    std::unique_ptr<NgircdServer> server_;
};

QTEST_MAIN(TestManualRequestRun)
#include "tst_manual_request_run.moc"
