// UTF-8 as the program meets it in paths, and in texts that mix paths with the game's
// single-byte names.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvik::platform {

// U+FFFD, shown in place of a byte that has no character of its own.
inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

namespace utf8_detail {

// What a lead byte starts: the sequence's length (0 for a byte no sequence starts with)
// and the range its second byte must lie in (the later ones lie in 0x80-0xBF).
struct TLead {
    std::size_t length;
    unsigned char low;
    unsigned char high;
};

constexpr TLead LeadOf(unsigned char lead)
{
    if (lead < 0x80)
        return {1, 0, 0};
    if (lead >= 0xC2 && lead < 0xE0)
        return {2, 0x80, 0xBF};
    if (lead == 0xE0)
        return {3, 0xA0, 0xBF};  // no overlong form
    if (lead == 0xED)
        return {3, 0x80, 0x9F};  // no surrogate
    if (lead >= 0xE1 && lead < 0xF0)
        return {3, 0x80, 0xBF};
    if (lead == 0xF0)
        return {4, 0x90, 0xBF};  // no overlong form
    if (lead == 0xF4)
        return {4, 0x80, 0x8F};  // nothing above U+10FFFF
    if (lead > 0xF0 && lead < 0xF4)
        return {4, 0x80, 0xBF};
    return {0, 0, 0};
}

// How many bytes from `at` begin a well-formed sequence, up to its length.
inline std::size_t WellFormedStartAt(std::string_view text, std::size_t at, const TLead& lead)
{
    std::size_t n = 1;
    for (; n < lead.length && at + n < text.size(); ++n) {
        const auto byte = static_cast<unsigned char>(text[at + n]);
        const unsigned char low = n == 1 ? lead.low : 0x80;
        const unsigned char high = n == 1 ? lead.high : 0xBF;
        if (byte < low || byte > high)
            break;
    }
    return n;
}

}  // namespace utf8_detail

// The length of the well-formed UTF-8 sequence at `at`, 0 when there is none there.
inline std::size_t Utf8SequenceAt(std::string_view text, std::size_t at)
{
    const utf8_detail::TLead lead = utf8_detail::LeadOf(static_cast<unsigned char>(text[at]));
    if (lead.length <= 1)
        return lead.length;
    return utf8_detail::WellFormedStartAt(text, at, lead) == lead.length ? lead.length : 0;
}

// Where no well-formed sequence starts at `at`: the length of the maximal subpart there,
// the longest start of a well-formed sequence and at least one byte. Each such subpart is
// shown as one U+FFFD, as Unicode recommends ("a\xE2\x82x" is "a", one U+FFFD, "x").
inline std::size_t MaximalSubpartAt(std::string_view text, std::size_t at)
{
    const utf8_detail::TLead lead = utf8_detail::LeadOf(static_cast<unsigned char>(text[at]));
    return lead.length <= 1 ? 1 : utf8_detail::WellFormedStartAt(text, at, lead);
}

// Appends the UTF-8 form of `c` (a character below U+10000).
inline void AppendUtf8(std::string& out, char16_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace tarvik::platform
