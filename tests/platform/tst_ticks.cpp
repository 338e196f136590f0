#include "platform/ticks.h"

#include <QTimer>
#include <QtTest>

using namespace parvel;

class TestTicks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pauseKeepsEventsRunning()
    {
        bool fired = false;
        QTimer::singleShot(10, this, [&] { fired = true; });
        const qint64 start = Tick_Count();
        Pause(60);
        QVERIFY(fired);
        QVERIFY(Tick_Count() - start >= 60);
    }
    void pauseInThePastReturnsAtOnce()
    {
        bool fired = false;
        QTimer::singleShot(0, this, [&] { fired = true; });
        Pause(0);
        Pause(-5);
        QVERIFY(!fired); // no event was served: nothing to wait for
    }
    void tickCountIsMonotonic()
    {
        const qint64 a = Tick_Count();
        const qint64 b = Tick_Count();
        QVERIFY(b >= a);
    }
};

QTEST_MAIN(TestTicks)
#include "tst_ticks.moc"
