#pragma once

#include <QtGlobal>

namespace parvel {

// Milliseconds since the program started, from a monotonic clock; 64 bits, so it never
// wraps the way a 32-bit tick count does after 49 days.
qint64 Tick_Count();

// Waits ms milliseconds while the event loop keeps running, so sockets, timers and clicks are
// served meanwhile. Callers must expect any state to have changed when it returns.
void Pause(qint64 ms);

} // namespace parvel
