// Text between the core and the Windows API: the report's Windows-1252 bytes and the
// run's messages as the system's UTF-16 (paths go through platform::Utf8ToWide and
// WideToUtf8).
#pragma once

#include <string>
#include <string_view>

namespace tarvik::win32 {

// Every byte becomes one character: 0x00-0x7F and 0xA0-0xFF as in Latin-1, 0x80-0x9F
// as Windows-1252 has them (0x80 is the euro sign); the five bytes that Windows-1252
// leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the
// same number, as Windows itself decodes them. The same whatever the system's code page.
std::wstring DecodeWindows1252(std::string_view bytes);

// A text of the run other than the report (a message, or a cause naming a path and the
// system's reason) as every front end shows it (MessageForDisplay): its UTF-8 sequences
// kept, every other byte read as Windows-1252, control characters as "\x1B" and so on.
std::wstring DecodeMessage(std::string_view bytes);

}  // namespace tarvik::win32
