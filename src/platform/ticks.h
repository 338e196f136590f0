#pragma once

#include <QtGlobal>

namespace parvel {

// Milliseconds since the program started, from a monotonic clock; 64 bits, so it never
// wraps the way a 32-bit tick count does after 49 days.
qint64 Tick_Count();

} // namespace parvel
