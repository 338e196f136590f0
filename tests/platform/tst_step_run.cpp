#include "platform/step_run.h"
#include "platform/ticks.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace parvel;

namespace {

// Sees every wait and lets it pass at once (still through the event loop).
struct ShortWaits {
    QList<qint64> asked;
    qint64 really = 0;
    ShortWaits() {
        StepRun::setWaitHook([this](StepRun&, qint64 ms) {
            asked << ms;
            return really;
        });
    }
    ~ShortWaits() { StepRun::setWaitHook({}); }
};

} // namespace

class TestStepRun : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stepsRunInOrderWithTheirWaits() {
        ShortWaits waits;
        QObject owner;
        QStringList log;
        bool servedDuringWait = false;
        auto* run = new StepRun(&owner);
        QSignalSpy ended(run, &StepRun::ended);
        run->start([&] {
            log << "one";
            QTimer::singleShot(0, &owner, [&] { servedDuringWait = log.size() == 1; });
            run->after(1500, [&] {
                log << "two";
                run->after(0, [&] {
                    log << "three"; // no wait asked: straight on
                    run->after(200, [&] { log << "four"; });
                });
            });
        });
        QCOMPARE(log, QStringList{"one"}); // the first step runs at once, the rest later
        QVERIFY(run->isWaiting());
        QVERIFY(ended.wait());
        QCOMPARE(log, (QStringList{"one", "two", "three", "four"}));
        QCOMPARE(waits.asked, (QList<qint64>{1500, 200}));
        QVERIFY(servedDuringWait); // other events are served while a run waits
        QCOMPARE(ended.size(), 1);
    }

    void zeroWaitsDoNotGrowTheStack() {
        QObject owner;
        int left = 200000;
        auto* run = new StepRun(&owner);
        std::function<void()> step = [&] {
            if (--left > 0)
                run->after(0, step);
        };
        run->start(step);
        QCOMPARE(left, 0);
        QVERIFY(!run->isRunning());
    }

    void endedRunsNoStepAgain_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("endedSignals");
        QTest::newRow("stopped") << "stop" << 1;
        QTest::newRow("bound object destroyed") << "bound" << 1;
        QTest::newRow("bound signal emitted") << "signal" << 1;
        QTest::newRow("owner destroyed") << "owner" << 0;
    }
    void endedRunsNoStepAgain() {
        QFETCH(QString, how);
        QFETCH(int, endedSignals);
        ShortWaits waits;
        auto owner = std::make_unique<QObject>();
        auto bound = std::make_unique<QObject>();
        QObject source; // its name change stands for "the connection ended"
        bool ran = false;
        QPointer<StepRun> run = new StepRun(owner.get());
        run->bindTo(bound.get());
        run->endOn(&source, &QObject::objectNameChanged);
        QSignalSpy ended(run.data(), &StepRun::ended);
        run->start([&] { run->after(1000, [&] { ran = true; }); });
        QVERIFY(run->isWaiting());
        if (how == QLatin1String("stop"))
            run->stop();
        else if (how == QLatin1String("bound"))
            bound.reset();
        else if (how == QLatin1String("signal"))
            source.setObjectName(QStringLiteral("ended"));
        else
            owner.reset();
        QCOMPARE(ended.size(), endedSignals);
        if (run) {
            QVERIFY(!run->isRunning());
            run->wakeUp();
        }
        QTRY_VERIFY(run.isNull()); // gone, and the step with it
        QCoreApplication::processEvents();
        QVERIFY(!ran);
    }

    void wakeUpEndsTheWaitEarly() {
        QObject owner;
        bool ran = false;
        auto* run = new StepRun(&owner);
        run->start([&] { run->after(24 * 60 * 60 * 1000, [&] { ran = true; }); });
        QVERIFY(!ran);
        run->wakeUp();
        QVERIFY(ran);
        QVERIFY(!run->isRunning());
    }

    // A wait longer than a timer's int holds must not wrap into a short one.
    void longWaitIsNotCut() {
        ShortWaits waits;
        waits.really = (qint64(1) << 32) + 5;
        QObject owner;
        bool ran = false;
        auto* run = new StepRun(&owner);
        run->start([&] { run->after(waits.really, [&] { ran = true; }); });
        QTest::qWait(50);
        QVERIFY(!ran);
        QVERIFY(run->isWaiting());
    }

    // A timer may fire a little before its time; the step waits for the monotonic clock. Here
    // the run's timer fires at once, long before the wait is over.
    void anEarlyTimerRunsNoStepEarly() {
        QObject owner;
        const qint64 wait = 300;
        qint64 armedAt = -1;
        qint64 ranAt = -1;
        auto* run = new StepRun(&owner);
        run->start([&] {
            armedAt = Tick_Count();
            run->after(wait, [&] { ranAt = Tick_Count(); });
        });
        auto* timer = run->findChild<QTimer*>();
        QVERIFY(timer);
        QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
        QCOMPARE(ranAt, qint64(-1));
        QVERIFY(run->isWaiting());
        QVERIFY(timer->isActive()); // armed again for the rest
        QTRY_VERIFY(ranAt >= 0);
        QVERIFY2(ranAt - armedAt >= wait, qPrintable(QString::number(ranAt - armedAt)));
    }

    void aStepMayDestroyTheOwner() {
        auto* owner = new QObject;
        QPointer<QObject> watch(owner);
        auto* run = new StepRun(owner);
        run->start([owner] { delete owner; });
        QVERIFY(watch.isNull());
    }

    void startOnlyOnce() {
        QObject owner;
        int firsts = 0;
        auto* run = new StepRun(&owner);
        run->start([&] {
            ++firsts;
            run->start([&] { ++firsts; }); // not a second run inside the first
            run->after(1000, [] {});
        });
        run->start([&] { ++firsts; });
        QCOMPARE(firsts, 1);
    }
};

QTEST_GUILESS_MAIN(TestStepRun)
#include "tst_step_run.moc"
