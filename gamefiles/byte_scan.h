// Line-breaking bytes found 64 at a time, as the bits of a mask: the text lists look for
// CR and LF, the report's names for NUL, CR and LF. The plain scan is compiled in every
// build and is the one that counts; where the compiler offers SSE2, the fast scan
// compares sixteen bytes at once and gives the same mask (a test holds the two to it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tarvik::byte_scan {

inline constexpr std::size_t kBlock = 64;

enum class TBreaks {
    CrLf,     // CR and LF
    NulCrLf,  // NUL, CR and LF
};

template <TBreaks breaks>
constexpr bool IsBreak(std::uint8_t b)
{
    return b == '\r' || b == '\n' || (breaks == TBreaks::NulCrLf && b == 0);
}

// Bit k set: byte k of the 64 at `block` is one of the breaks.
template <TBreaks breaks>
std::uint64_t BreakMaskPlain(const std::uint8_t* block)
{
    std::uint64_t mask = 0;
    for (std::size_t k = 0; k < kBlock; ++k)
        mask |= std::uint64_t{IsBreak<breaks>(block[k])} << k;
    return mask;
}

template <TBreaks breaks>
std::uint64_t BreakMaskFast(const std::uint8_t* block)
{
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    std::uint64_t mask = 0;
    for (std::size_t q = 0; q < kBlock / 16; ++q) {
        const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * q));
        __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(sixteen, cr), _mm_cmpeq_epi8(sixteen, lf));
        if constexpr (breaks == TBreaks::NulCrLf)
            hits = _mm_or_si128(hits, _mm_cmpeq_epi8(sixteen, _mm_setzero_si128()));
        mask |= std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(hits))} << (16 * q);
    }
    return mask;
#else
    return BreakMaskPlain<breaks>(block);
#endif
}

// The mask of `count` bytes (at most 64) at `bytes`; the bits past them are clear.
template <TBreaks breaks>
std::uint64_t BreakMask(const std::uint8_t* bytes, std::size_t count)
{
    if (count == kBlock)
        return BreakMaskFast<breaks>(bytes);
    std::uint8_t padded[kBlock];
    std::memset(padded, ' ', sizeof padded);
    std::memcpy(padded, bytes, count);
    return BreakMaskFast<breaks>(padded);
}

}  // namespace tarvik::byte_scan
