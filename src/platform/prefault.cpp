#include "platform/prefault.h"

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstdint>

namespace parvel {

namespace {

// Far enough ahead that a call covers hundreds of pages, near enough that a list stopping
// short leaves little memory taken for nothing.
constexpr qsizetype kAhead = qsizetype(1) << 20;

} // namespace

bool prefaultForWrite(void* data, qsizetype bytes) {
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    if (!data || bytes <= 0)
        return true;
    const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(data) & ~(page - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(data) + std::uintptr_t(bytes);
    // Unlike large pages, this never waits for the system to compact its memory, which on a
    // busy machine costs more than the page faults it saves.
    return madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE) == 0;
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
    return false;
#endif
}

void releasePages(void* data, qsizetype bytes) {
#if defined(Q_OS_LINUX)
    if (!data || bytes <= 0)
        return;
    const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (from + page - 1) & ~(page - 1);
    const std::uintptr_t end = (from + std::uintptr_t(bytes)) & ~(page - 1);
    if (begin < end)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}

void WriteAhead::extend(const void* data, qsizetype capacity, qsizetype used, qsizetype coming) {
    if (data != base_) {
        // A new buffer (or the old one moved): what it holds is already in place.
        base_ = data;
        ready_ = used;
    }
    if (off_ || used + coming <= ready_)
        return;
    const qsizetype to = qMin(capacity, used + coming + kAhead);
    if (to > ready_ &&
        !prefaultForWrite(const_cast<char*>(static_cast<const char*>(data)) + ready_, to - ready_))
        off_ = true;
    ready_ = qMax(ready_, to);
}

} // namespace parvel
