// Pieces of report lines: decimal numbers, and names from the game's files, whose NUL,
// CR and LF bytes are written as spaces so that a name never breaks a line. Each is a
// checked append to a string.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

// Whether `name` holds a NUL, CR or LF byte: one pass over every byte, with no early
// exit, which the compiler turns into vector code.
inline bool HoldsLineBreaking(std::string_view name)
{
    const auto* const bytes = reinterpret_cast<const std::uint8_t*>(name.data());
    std::uint8_t holds = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const std::uint8_t c = bytes[i];
        holds |= static_cast<std::uint8_t>((c == 0 ? 1 : 0) | (c == '\r' ? 1 : 0) | (c == '\n' ? 1 : 0));
    }
    return holds != 0;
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
