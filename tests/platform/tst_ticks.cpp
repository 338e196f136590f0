#include "platform/ticks.h"

#include <QtTest>

using namespace parvel;

class TestTicks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tickCountIsMonotonic() {
        const qint64 a = Tick_Count();
        const qint64 b = Tick_Count();
        QVERIFY(b >= a);
    }
};

QTEST_MAIN(TestTicks)
#include "tst_ticks.moc"
