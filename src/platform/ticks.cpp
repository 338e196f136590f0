#include "platform/ticks.h"

#include <QElapsedTimer>

namespace parvel {

qint64 Tick_Count() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

} // namespace parvel
