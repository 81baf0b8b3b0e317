// Line ends found 64 bytes at a time, as the bits of a mask: the text lists look for CR
// and LF this way. The plain scan is compiled in every build and is the one that counts;
// where the compiler offers SSE2, the fast scan compares sixteen bytes at once and gives
// the same mask (a test holds the two to it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tarvik::byte_scan {

inline constexpr std::size_t kBlock = 64;

constexpr bool IsLineEnd(std::uint8_t b)
{
    return b == '\r' || b == '\n';
}

// Bit k set: byte k of the 64 at `block` is a CR or an LF.
inline std::uint64_t LineEndMaskPlain(const std::uint8_t* block)
{
    std::uint64_t mask = 0;
    for (std::size_t k = 0; k < kBlock; ++k)
        mask |= std::uint64_t{IsLineEnd(block[k])} << k;
    return mask;
}

inline std::uint64_t LineEndMaskFast(const std::uint8_t* block)
{
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    std::uint64_t mask = 0;
    for (std::size_t q = 0; q < kBlock / 16; ++q) {
        const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * q));
        const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(sixteen, cr), _mm_cmpeq_epi8(sixteen, lf));
        mask |= std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(hits))} << (16 * q);
    }
    return mask;
#else
    return LineEndMaskPlain(block);
#endif
}

// The mask of `count` bytes (at most 64) at `bytes`; the bits past them are clear.
inline std::uint64_t LineEndMask(const std::uint8_t* bytes, std::size_t count)
{
    if (count == kBlock)
        return LineEndMaskFast(bytes);
    std::uint8_t padded[kBlock];
    std::memset(padded, ' ', sizeof padded);
    std::memcpy(padded, bytes, count);
    return LineEndMaskFast(padded);
}

}  // namespace tarvik::byte_scan
