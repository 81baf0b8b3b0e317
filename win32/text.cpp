#include "text.h"

#include <climits>
#include <cstdint>

#include <windows.h>

#include "platform/windows1252.h"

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

}  // namespace

std::wstring DecodeWindows1252(std::string_view bytes)
{
    std::wstring text(bytes.size(), L'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        text[i] = static_cast<wchar_t>(platform::Windows1252ToUtf16(static_cast<std::uint8_t>(bytes[i])));
    return text;
}

std::wstring DecodeMessage(std::string_view bytes)
{
    bool ok = true;
    std::wstring text = FromMultiByte(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, ok);
    return ok ? text : DecodeWindows1252(bytes);
}

}  // namespace tarvik::win32
