// Pieces of report lines: decimal numbers, and names from the game's files, whose NUL,
// CR and LF bytes are written as spaces so that a name never breaks a line.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstring>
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

// Whether `name` holds a NUL, CR or LF byte.
inline bool HoldsLineBreaking(std::string_view name)
{
#ifdef __SSE2__
    // Sixteen bytes at a time; the last sixteen may overlap those before them, and a
    // name shorter than sixteen is tested in a copy filled up with spaces.
    const auto any = [](const char* sixteen) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sixteen));
        const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()),
                                                       _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))),
                                          _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
        return _mm_movemask_epi8(hits) != 0;
    };
    if (name.empty())
        return false;
    if (name.size() < 16) {
        char padded[16];
        std::memset(padded, ' ', sizeof padded);
        std::memcpy(padded, name.data(), name.size());
        return any(padded);
    }
    for (std::size_t i = 0; i + 16 < name.size(); i += 16)
        if (any(name.data() + i))
            return true;
    return any(name.data() + name.size() - 16);
#else
    for (const char c : name)
        if (IsLineBreaking(c))
            return true;
    return false;
#endif
}

// Writes `name` at `out` with each NUL, CR and LF as a space; returns the end.
inline char* WriteName(char* out, std::string_view name)
{
    if (!HoldsLineBreaking(name))
        return std::copy(name.begin(), name.end(), out);
    for (const char c : name)
        *out++ = IsLineBreaking(c) ? ' ' : c;
    return out;
}

inline void AppendName(std::string& out, std::string_view name)
{
    const std::size_t start = out.size();
    out.resize(start + name.size());
    WriteName(out.data() + start, name);
}

}  // namespace tarvik
