// Pieces of report lines: decimal numbers, and names from the game's files, whose NUL,
// CR and LF bytes are written as spaces so that a name never breaks a line.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "gamefiles/byte_scan.h"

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
    const auto* const bytes = reinterpret_cast<const std::uint8_t*>(name.data());
    for (std::size_t at = 0; at < name.size(); at += byte_scan::kBlock)
        if (byte_scan::BreakMask<byte_scan::TBreaks::NulCrLf>(bytes + at,
                                                              std::min(byte_scan::kBlock, name.size() - at)) != 0)
            return true;
    return false;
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
