/*
 * Turns byte strings into wide strings, either byte by byte from Windows-1252 or through the
 * display-text step.
 */
#include "text.h"

#include <cstdint>

#include <windows.h>

#include "platform/files.h"
#include "platform/windows1252.h"
#include "run/display_text.h"

namespace tarvik::win32 {

std::wstring DecodeWindows1252(std::string_view bytes)
{
    std::wstring text(bytes.size(), L'\0');
    // The uint8_t cast keeps bytes from 0x80 up from turning negative where char is signed.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        text[i] = static_cast<wchar_t>(platform::Windows1252ToUtf16(static_cast<std::uint8_t>(bytes[i])));
    return text;
}

std::wstring DecodeMessage(std::string_view bytes)
{
    return platform::Utf8ToWide(MessageForDisplay(bytes));
}

}  // namespace tarvik::win32
