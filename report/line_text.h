// Pieces of report lines: decimal numbers, and names from the game's files, whose NUL,
// CR and LF bytes are written as spaces so that a name never breaks a line.
#pragma once

#include <charconv>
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

inline void AppendName(std::string& out, std::string_view name)
{
    const std::size_t start = out.size();
    out.append(name);
    // Every byte written back, changed or not: the compiler turns this into a few
    // vector instructions for the whole name.
    char* const text = out.data() + start;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = text[i];
        text[i] = c == '\0' || c == '\r' || c == '\n' ? ' ' : c;
    }
}

}  // namespace tarvik
