#include "lists/text_search.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define PARVEL_WIDE_SEARCH 1
#endif

namespace parvel {

namespace {

bool isLowerLetter(char c) {
    return c >= 'a' && c <= 'z';
}

char foldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
}

template <bool Folded> bool sameAt(const char* hay, const QByteArray& needle) {
    if constexpr (!Folded) {
        return std::memcmp(hay, needle.constData(), size_t(needle.size())) == 0;
    } else {
        for (qsizetype i = 0; i < needle.size(); ++i) {
            if (foldAscii(hay[i]) != needle[i])
                return false;
        }
        return true;
    }
}

#if defined(PARVEL_WIDE_SEARCH)
// The thirty-two-place round of the search on processors that have AVX2. Stops with *pos at
// the first place it did not test, for the narrower rounds to go on from there.
template <bool Folded>
__attribute__((target("avx2"))) qsizetype searchWide(const char* h, qsizetype n,
                                                     const QByteArray& needle, qsizetype* pos) {
    const qsizetype k = needle.size();
    const char first = needle[0];
    const char last = needle[k - 1];
    const __m256i vFirst = _mm256_set1_epi8(first);
    const __m256i vLast = _mm256_set1_epi8(last);
    const __m256i caseFirst = _mm256_set1_epi8(Folded && isLowerLetter(first) ? 0x20 : 0);
    const __m256i caseLast = _mm256_set1_epi8(Folded && isLowerLetter(last) ? 0x20 : 0);
    qsizetype i = *pos;
    for (; i + 32 + k - 1 <= n; i += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + i + k - 1));
        quint32 mask = quint32(_mm256_movemask_epi8(
            _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(a, caseFirst), vFirst),
                             _mm256_cmpeq_epi8(_mm256_or_si256(b, caseLast), vLast))));
        while (mask) {
            const qsizetype at = i + std::countr_zero(mask);
            if (sameAt<Folded>(h + at, needle))
                return at;
            mask &= mask - 1;
        }
    }
    *pos = i;
    return -1;
}

bool hasWideSearch() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

} // namespace

NeedleFinder::NeedleFinder(QByteArray lowerNeedle) : needle_(std::move(lowerNeedle)) {}

qsizetype NeedleFinder::find(QByteArrayView hay) const {
    return search<false>(hay);
}

qsizetype NeedleFinder::findFolded(QByteArrayView hay) const {
    return search<true>(hay);
}

template <bool Folded> qsizetype NeedleFinder::search(QByteArrayView hay) const {
    const qsizetype k = needle_.size();
    const qsizetype n = hay.size();
    if (k == 0 || k > n)
        return -1;
    const char* h = hay.data();
    const char first = needle_[0];
    const char last = needle_[k - 1];
    qsizetype i = 0;
#if defined(PARVEL_WIDE_SEARCH)
    if (hasWideSearch()) {
        const qsizetype at = searchWide<Folded>(h, n, needle_, &i);
        if (at >= 0)
            return at;
    }
#endif
#if defined(__SSE2__)
    // A letter compared after OR-ing 0x20 matches both its cases and nothing else; OR-ing
    // zero leaves the bytes of a symbol as they are.
    const __m128i vFirst = _mm_set1_epi8(first);
    const __m128i vLast = _mm_set1_epi8(last);
    const __m128i caseFirst = _mm_set1_epi8(Folded && isLowerLetter(first) ? 0x20 : 0);
    const __m128i caseLast = _mm_set1_epi8(Folded && isLowerLetter(last) ? 0x20 : 0);
    auto candidates = [&](qsizetype at) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + at));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + at + k - 1));
        return unsigned(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, caseFirst), vFirst),
                                            _mm_cmpeq_epi8(_mm_or_si128(b, caseLast), vLast))));
    };
    // Thirty-two places a round: one branch for both halves.
    for (; i + 32 + k - 1 <= n; i += 32) {
        quint32 mask = candidates(i) | (quint32(candidates(i + 16)) << 16);
        while (mask) {
            const qsizetype at = i + std::countr_zero(mask);
            if (sameAt<Folded>(h + at, needle_))
                return at;
            mask &= mask - 1;
        }
    }
    for (; i + 16 + k - 1 <= n; i += 16) {
        unsigned mask = candidates(i);
        while (mask) {
            const qsizetype at = i + std::countr_zero(mask);
            if (sameAt<Folded>(h + at, needle_))
                return at;
            mask &= mask - 1;
        }
    }
#endif
    for (; i + k <= n; ++i) {
        const char c = Folded ? foldAscii(h[i]) : h[i];
        if (c == first && sameAt<Folded>(h + i, needle_))
            return i;
    }
    return -1;
}

qsizetype findLineEnd(QByteArrayView text) {
    // One search is the scanner's first step; the scanner holds the one vector loop for it.
    return LineEndScanner(text).next(0);
}

quint64 LineEndScanner::maskAt(qsizetype base) const {
    const char* h = text_.data() + base;
    const qsizetype n = text_.size() - base;
    quint64 mask = 0;
#if defined(__SSE2__)
    if (n >= 64) {
        const __m128i vCr = _mm_set1_epi8('\r');
        const __m128i vLf = _mm_set1_epi8('\n');
        for (int k = 0; k < 4; ++k) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + 16 * k));
            const quint64 m = quint32(
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(a, vCr), _mm_cmpeq_epi8(a, vLf))));
            mask |= m << (16 * k);
        }
        return mask;
    }
#endif
    for (qsizetype i = 0; i < qMin<qsizetype>(n, 64); ++i) {
        if (h[i] == '\r' || h[i] == '\n')
            mask |= quint64(1) << i;
    }
    return mask;
}

qsizetype LineEndScanner::next(qsizetype from) {
    const qsizetype n = text_.size();
    if (from >= n)
        return n;
    const qsizetype base = from & ~qsizetype(63);
    if (base != base_) {
        base_ = base;
        mask_ = maskAt(base);
    }
    quint64 m = mask_ & (~quint64(0) << (from - base));
    while (m == 0) {
        base_ += 64;
        if (base_ >= n)
            return n;
        m = mask_ = maskAt(base_);
    }
    return base_ + std::countr_zero(m);
}

qsizetype findNonAscii(QByteArrayView text) {
    const char* h = text.data();
    const qsizetype n = text.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    for (; i + 64 <= n; i += 64) {
        // Four loads OR-ed first: a clean stretch costs one test per 64 bytes.
        const auto* v = reinterpret_cast<const __m128i*>(h + i);
        const __m128i any =
            _mm_or_si128(_mm_or_si128(_mm_loadu_si128(v), _mm_loadu_si128(v + 1)),
                         _mm_or_si128(_mm_loadu_si128(v + 2), _mm_loadu_si128(v + 3)));
        if (_mm_movemask_epi8(any))
            break;
    }
    for (; i + 16 <= n; i += 16) {
        const unsigned mask =
            unsigned(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i))));
        if (mask)
            return i + std::countr_zero(mask);
    }
#endif
    for (; i < n; ++i) {
        if (static_cast<unsigned char>(h[i]) > 0x7F)
            return i;
    }
    return n;
}

} // namespace parvel
