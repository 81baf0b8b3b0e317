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
    for (std::size_t i = start; i < out.size(); ++i)
        if (out[i] == '\0' || out[i] == '\r' || out[i] == '\n')
            out[i] = ' ';
}

}  // namespace tarvik
