#pragma once

#include <QtGlobal>

namespace parvel {

// Makes the pages of a buffer about to be filled ready for writing in one call, rather than
// one page fault at a time as the writes reach them. False where the system cannot (the
// writes then fault the pages in as usual).
bool prefaultForWrite(void* data, qsizetype bytes);

// Gives the whole pages inside [data, data + bytes) back to the system; reading them again gives
// zeros. For the unused end of a buffer that shrank, which keeps its room but not its memory.
void releasePages(void* data, qsizetype bytes);

// Keeps the pages of a reserved buffer being filled from its start ready a MiB ahead of
// the writes.
class WriteAhead {
public:
    // Before writing up to used + coming bytes of the buffer at data with room for capacity.
    void reach(const void* data, qsizetype capacity, qsizetype used, qsizetype coming) {
        if (used + coming > ready_ || data != base_)
            extend(data, capacity, used, coming);
    }

private:
    void extend(const void* data, qsizetype capacity, qsizetype used, qsizetype coming);

    const void* base_ = nullptr;
    qsizetype ready_ = 0;
    bool off_ = false;
};

} // namespace parvel
