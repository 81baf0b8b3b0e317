// Pieces of report lines: decimal numbers, and names from the game's files, whose NUL,
// CR and LF bytes are written as spaces so that a name never breaks a line. Each is a
// checked append to a string.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tarvik {

template <typename Integer>
void AppendNumber(std::string& out, Integer value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

inline bool IsLineBreaking(char c)
{
    return c == '\0' || c == '\r' || c == '\n';
}

// Whether `name` holds a NUL, CR or LF byte, plainly: one pass over every byte, with no
// early exit. It is the one that counts; the fast one below gives the same answer (a
// test holds the two to it).
inline bool HoldsLineBreakingPlain(std::string_view name)
{
    const auto* const bytes = reinterpret_cast<const std::uint8_t*>(name.data());
    std::uint8_t holds = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const std::uint8_t c = bytes[i];
        holds |= static_cast<std::uint8_t>((c == 0 ? 1 : 0) | (c == '\r' ? 1 : 0) | (c == '\n' ? 1 : 0));
    }
    return holds != 0;
}

#ifdef __SSE2__
// Bit k set: byte k of the sixteen at `bytes` is a NUL, CR or LF.
inline unsigned LineBreakingMask16(const char* bytes)
{
    const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(sixteen, _mm_setzero_si128()),
                                      _mm_or_si128(_mm_cmpeq_epi8(sixteen, _mm_set1_epi8('\r')),
                                                   _mm_cmpeq_epi8(sixteen, _mm_set1_epi8('\n'))));
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
}
#endif

// The same answer, sixteen bytes at a time where the compiler offers SSE2: a name of 16
// bytes or more is read in blocks of sixteen, the last one ending at the name's end
// (overlapping the one before), so that nothing past the name is read; a shorter name
// byte by byte.
inline bool HoldsLineBreaking(std::string_view name)
{
#ifdef __SSE2__
    const std::size_t size = name.size();
    if (size < 16)
        return HoldsLineBreakingPlain(name);
    const char* const bytes = name.data();
    unsigned hits = 0;
    for (std::size_t at = 0; at + 16 < size; at += 16)
        hits |= LineBreakingMask16(bytes + at);
    hits |= LineBreakingMask16(bytes + size - 16);
    return hits != 0;
#else
    return HoldsLineBreakingPlain(name);
#endif
}

inline void AppendName(std::string& out, std::string_view name)
{
    if (!HoldsLineBreaking(name)) {
        out.append(name);
        return;
    }
    for (const char c : name)
        out.push_back(IsLineBreaking(c) ? ' ' : c);
}

}  // namespace tarvik
