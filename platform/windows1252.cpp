// The Windows-1252 code page as UTF-8, the same on every system.
#include <cstdint>

#include "platform/files.h"
#include "platform/windows1252.h"

namespace tarvik::platform {

std::string Windows1252ToUtf8(std::string_view bytes)
{
    std::string utf8;
    // A first estimate, not a limit: a byte such as 0x80 takes three in UTF-8, and the string then
    // grows.
    utf8.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        const char16_t c = Windows1252ToUtf16(static_cast<std::uint8_t>(byte));
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // Three bytes are the most needed, since the table's highest value is 0x2122; the euro
            // sign, 0x20AC, becomes E2 82 AC.
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

}  // namespace tarvik::platform
