#include "platform/ticks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace parvel {

qint64 Tick_Count()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

void Pause(qint64 ms)
{
    const qint64 end = Tick_Count() + ms;
    while (true) {
        const qint64 left = end - Tick_Count();
        if (left <= 0)
            return;
        // A nested loop that a single-shot timer ends wakes up on time without spinning.
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(qMin<qint64>(left, 1000)), Qt::PreciseTimer, &loop,
                           &QEventLoop::quit);
        loop.exec();
    }
}

} // namespace parvel
