// The Windows-1252 code page's decoding table, the one every decoder of the game's
// single-byte text uses (to UTF-8 here, to QString and to the Windows API's UTF-16 in
// the front ends), in its two uses: a name's spelling for finding its file, and a text
// as a person is shown it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

// Windows-1252 bytes as UTF-8, each through Windows1252ToUtf16: the spelling under which
// a name of the game's files is looked for where the installation stores its names as
// UTF-8 (kept under Wine, or unpacked on Linux). A lookup rule, not a display: the five
// unassigned bytes stay U+0081 and so on, as Windows names such files.
std::string Windows1252ToUtf8(std::string_view bytes);

// The character a byte of the game's text is shown as: Windows1252ToUtf16's, but U+FFFD
// for the five unassigned bytes, so that no display receives a C1 control from them.
constexpr char16_t Windows1252ShownAs(std::uint8_t byte)
{
    const char16_t c = Windows1252ToUtf16(byte);
    return c >= 0x80 && c < 0xA0 ? char16_t{0xFFFD} : c;
}

// How a display reads a text's bytes. Whatever the reading, every control character
// (U+0000-U+001F, U+007F-U+009F) is shown as U+FFFD, or as a space where `breaksAsSpace`
// says so for NUL, CR and LF (a name inside a line of text).
struct TShownText {
    // A file name: each well-formed UTF-8 sequence kept and each maximal subpart of an
    // ill-formed one U+FFFD. Otherwise the game's text: every byte through Windows1252ShownAs.
    bool utf8 = false;
    bool breaksAsSpace = false;
};

// The readings of the displays that show names and texts this way.
inline constexpr TShownText kGameNameInLine{false, true};  // the history's game names
inline constexpr TShownText kFileNameInLine{true, true};   // the history's file names
inline constexpr TShownText kPictureText{false, false};    // the SVG's texts

// Appends `bytes` to `out` as UTF-8, shown as `how` says.
void AppendShownText(std::string& out, std::string_view bytes, TShownText how);

}  // namespace tarvik::platform
