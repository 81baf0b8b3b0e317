// The Windows-1252 code page's decoding table, the one every decoder of the game's
// single-byte text uses (to UTF-8 here, to QString and to the Windows API's UTF-16 in
// the front ends).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tarvik::platform {

namespace windows1252_detail {

constexpr std::array<char16_t, 256> MakeTable()
{
    std::array<char16_t, 256> table{};
    for (std::size_t b = 0; b < table.size(); ++b)
        table[b] = static_cast<char16_t>(b);
    // 0x80-0x9F; the five bytes the code page leaves unassigned keep their own number.
    constexpr std::array<char16_t, 32> high = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
    };
    for (std::size_t i = 0; i < high.size(); ++i)
        table[0x80 + i] = high[i];
    return table;
}

inline constexpr std::array<char16_t, 256> kTable = MakeTable();

}  // namespace windows1252_detail

// The character a byte stands for, one UTF-16 code unit: 0x00-0x7F and 0xA0-0xFF as in
// Latin-1, 0x80-0x9F as the code page has them (0x80 is the euro sign), the unassigned
// 0x81, 0x8D, 0x8F, 0x90 and 0x9D as the C1 controls of the same number, as Windows
// itself decodes them.
constexpr char16_t Windows1252ToUtf16(std::uint8_t byte)
{
    return windows1252_detail::kTable[byte];
}

}  // namespace tarvik::platform
