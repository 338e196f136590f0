/*
 * Passes a buffer's range to madvise as a mere hint; the result is ignored, so a refusal leaves
 * the caller unaffected.
 */
#include "platform/large_pages.h"

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstdint>

namespace parvel {

void preferLargePages(void* data, qsizetype bytes) {
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kLarge = std::uintptr_t(2) << 20;
    if (!data || bytes < qsizetype(2 * kLarge))
        return;
    const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    // madvise rejects an unaligned start, so it is rounded up: with 4096-byte pages, 0x1010
    // becomes 0x2000.
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
    // May stay unaligned, as madvise rounds the length up to whole pages.
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(data) + std::uintptr_t(bytes);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}

} // namespace parvel
