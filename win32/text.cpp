#include "text.h"

#include <array>
#include <climits>
#include <cstdint>

#include <windows.h>

namespace tarvik::win32 {

namespace {

std::wstring FromMultiByte(UINT codePage, DWORD flags, std::string_view bytes, bool& ok)
{
    ok = true;
    if (bytes.empty())
        return {};
    if (bytes.size() > INT_MAX) {
        ok = false;
        return {};
    }
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0);
    if (length <= 0) {
        ok = false;
        return {};
    }
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, flags, bytes.data(), size, text.data(), length);
    return text;
}

constexpr std::array<wchar_t, 256> MakeTable()
{
    std::array<wchar_t, 256> table{};
    for (std::size_t b = 0; b < table.size(); ++b)
        table[b] = static_cast<wchar_t>(b);
    constexpr std::array<wchar_t, 32> high = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
    };
    for (std::size_t i = 0; i < high.size(); ++i)
        table[0x80 + i] = high[i];
    return table;
}

constexpr std::array<wchar_t, 256> kTable = MakeTable();

}  // namespace

std::wstring DecodeWindows1252(std::string_view bytes)
{
    std::wstring text(bytes.size(), L'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        text[i] = kTable[static_cast<std::uint8_t>(bytes[i])];
    return text;
}

std::wstring DecodeMessage(std::string_view bytes)
{
    bool ok = true;
    std::wstring text = FromMultiByte(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, ok);
    return ok ? text : DecodeWindows1252(bytes);
}

}  // namespace tarvik::win32
