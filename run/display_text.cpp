/*
 * Turns stored bytes into text for people, choosing per output what becomes of control characters
 * and of bytes that are not UTF-8. Messages are walked one UTF-8 sequence at a time, or one byte
 * at a time when the output's character set is unknown, and their controls are spelled in hex;
 * reports are copied in runs between replaced bytes; names of the history go to the platform's
 * text rules.
 */
#include "run/display_text.h"

#include <cstdint>

#include "gamefiles/file_source.h"
#include "platform/utf8.h"
#include "platform/windows1252.h"

namespace tarvik {

namespace {

using platform::Utf8SequenceAt;

std::uint8_t ByteAt(std::string_view text, std::size_t i)
{
    return static_cast<std::uint8_t>(text[i]);
}

bool IsControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

void AppendEscaped(std::string& out, std::string_view bytes)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char byte : bytes) {
        const auto b = static_cast<std::uint8_t>(byte);
        out += "\\x";
        // The high half of the byte comes first: 0x1B gives 1, then B.
        out += kHex[b >> 4];
        out += kHex[b & 0x0F];
    }
}

// A report byte that a terminal must not receive as it is: a control character of the
// Windows-1252 table other than CR and LF.
bool IsReportControl(std::uint8_t byte, bool decoded)
{
    if (byte == '\r' || byte == '\n')
        return false;
    // Undecoded, bytes from 0x80 up pass, as only the table could tell which of them are controls.
    return decoded ? IsControl(platform::Windows1252ToUtf16(byte)) : byte < 0x20 || byte == 0x7F;
}

}  // namespace

std::string MessageForDisplay(std::string_view message)
{
    std::string out;
    out.reserve(message.size());
    for (std::size_t at = 0; at < message.size();) {
        const std::size_t length = Utf8SequenceAt(message, at);
        // A length of 0 marks a byte that starts no well-formed sequence; taking one byte then
        // keeps the loop moving.
        const std::string_view piece = message.substr(at, length == 0 ? 1 : length);
        at += piece.size();
        const std::uint8_t lead = ByteAt(piece, 0);
        if (length == 0) {
            // A lone 0xE9 is read as é and written as the two bytes C3 A9.
            if (IsControl(platform::Windows1252ToUtf16(lead)))
                AppendEscaped(out, piece);
            else
                out += platform::Windows1252ToUtf8(piece);
        } else if ((length == 1 && IsControl(lead)) || (length == 2 && lead == 0xC2 && ByteAt(piece, 1) <= 0x9F)) {
            AppendEscaped(out, piece);  // U+0000-U+007F's controls, and the C1 range U+0080-U+009F
        } else {
            out += piece;
        }
    }
    return out;
}

std::string MessageWithControlsEscaped(std::string_view message)
{
    std::string out;
    out.reserve(message.size());
    for (std::size_t at = 0; at < message.size(); ++at) {
        const std::uint8_t byte = ByteAt(message, at);
        if (byte < 0x20 || byte == 0x7F)
            AppendEscaped(out, message.substr(at, 1));
        else
            out += message[at];
    }
    return out;
}

std::string ReportForDisplay(std::string_view report, TReportForm form)
{
    if (!form.utf8 && !form.onTerminal)
        return std::string(report);
    std::string out;
    out.reserve(form.utf8 ? report.size() + report.size() / 8 : report.size());
    std::size_t run = 0;  // the bytes from here to `at` go as they are (converted when utf8)
    const auto flush = [&](std::size_t at) {
        const std::string_view bytes = report.substr(run, at - run);
        if (form.utf8)
            out += platform::Windows1252ToUtf8(bytes);
        else
            out += bytes;
    };
    for (std::size_t at = 0; at < report.size(); ++at) {
        if (!form.onTerminal || !IsReportControl(ByteAt(report, at), form.utf8))
            continue;
        flush(at);
        out += form.utf8 ? platform::kReplacementCharacter : std::string_view("?");
        // The replaced byte belongs to neither run, so the next one starts just after it.
        run = at + 1;
    }
    // Without this the bytes after the last replaced one, or the whole report when none was, would
    // be lost.
    flush(report.size());
    return out;
}

void AppendHistoryName(std::string& out, std::string_view bytes, TNameSource source)
{
    platform::AppendShownText(out, bytes,
                              source == TNameSource::FileSystem ? platform::kFileNameInLine
                                                                : platform::kGameNameInLine);
}

std::string HistoryName(std::string_view bytes, TNameSource source)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    AppendHistoryName(out, bytes, source);
    return out;
}

bool LocaleIsUtf8(std::string_view lcAll, std::string_view lcCtype, std::string_view lang)
{
    // The first non-empty value decides even when it names no character set: LC_ALL "C" with LANG
    // "en_US.UTF-8" gives false.
    const std::string_view locale = !lcAll.empty() ? lcAll : !lcCtype.empty() ? lcCtype : lang;
    const std::size_t dot = locale.find('.');
    if (dot == std::string_view::npos)
        return false;
    std::string_view charset = locale.substr(dot + 1);
    charset = charset.substr(0, charset.find('@'));
    return EqualIgnoringAsciiCase(charset, "UTF-8") || EqualIgnoringAsciiCase(charset, "utf8");
}

}  // namespace tarvik
