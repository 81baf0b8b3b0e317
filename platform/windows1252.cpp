// The Windows-1252 code page as UTF-8, the same on every system: for finding a file, and
// for showing a text.
#include "platform/windows1252.h"

#include "platform/utf8.h"

namespace tarvik::platform {

namespace {

bool IsPrintableAscii(char c)
{
    return c >= 0x20 && c < 0x7F;
}

bool IsControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

void AppendControl(std::string& out, char16_t c, TShownText how)
{
    if (how.breaksAsSpace && (c == 0 || c == '\r' || c == '\n'))
        out += ' ';
    else
        out += kReplacementCharacter;
}

}  // namespace

std::string Windows1252ToUtf8(std::string_view bytes)
{
    std::string utf8;
    utf8.reserve(bytes.size() * 2);
    for (const char byte : bytes)
        AppendUtf8(utf8, Windows1252ToUtf16(static_cast<std::uint8_t>(byte)));
    return utf8;
}

void AppendShownText(std::string& out, std::string_view bytes, TShownText how)
{
    std::size_t at = 0;
    while (at < bytes.size()) {
        // The printable ASCII, most of any name, goes as it is in one piece.
        std::size_t plain = at;
        while (plain < bytes.size() && IsPrintableAscii(bytes[plain]))
            ++plain;
        out.append(bytes.substr(at, plain - at));
        at = plain;
        if (at == bytes.size())
            break;
        const auto byte = static_cast<std::uint8_t>(bytes[at]);
        if (!how.utf8) {
            const char16_t c = Windows1252ShownAs(byte);
            if (IsControl(c))
                AppendControl(out, c, how);
            else
                AppendUtf8(out, c);
            ++at;
            continue;
        }
        const std::size_t length = Utf8SequenceAt(bytes, at);
        if (length == 0) {
            out += kReplacementCharacter;
            at += MaximalSubpartAt(bytes, at);
        } else if (length == 1) {
            AppendControl(out, byte, how);  // the printable ones went above
            ++at;
        } else if (length == 2 && byte == 0xC2 && static_cast<std::uint8_t>(bytes[at + 1]) < 0xA0) {
            out += kReplacementCharacter;  // U+0080-U+009F
            at += 2;
        } else {
            out.append(bytes.substr(at, length));
            at += length;
        }
    }
}

}  // namespace tarvik::platform
