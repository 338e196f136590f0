#pragma once

#include <QtGlobal>

namespace parvel {

// Asks the system to back a large buffer about to be filled with large pages where it can,
// so filling it takes one page fault per 2 MiB rather than per 4 KiB. Does nothing where
// there is no such thing or the buffer is small.
void preferLargePages(void* data, qsizetype bytes);

} // namespace parvel
