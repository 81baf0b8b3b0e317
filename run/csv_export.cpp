#include "run/csv_export.h"

#include <cstring>

#include "run/csv_writer.h"

namespace tarvik {

namespace {

// Appends text with every ";" turned into ",": what a field without "," or double quote,
// and the separators and line ends between fields, become in the CSV.
void AppendWithCommas(std::string& csv, std::string_view text)
{
    const std::size_t at = csv.size();
    csv.resize(at + text.size());
    char* const out = csv.data() + at;
    for (std::size_t k = 0; k < text.size(); ++k)
        out[k] = text[k] == ';' ? ',' : text[k];
}

bool IsLineEndAt(std::string_view text, std::size_t i)
{
    return text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
}

// The next "," or double quote at or after `from`, or the text's size.
std::size_t NextToQuote(std::string_view text, std::size_t from)
{
    const auto find = [&](char c) {
        const void* hit = std::memchr(text.data() + from, c, text.size() - from);
        return hit == nullptr ? text.size() : static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
    };
    return from >= text.size() ? text.size() : std::min(find(','), find('"'));
}

}  // namespace

void BuildCsv(std::string_view reportText, std::string& csv)
{
    // Fields are the texts between ";" and line ends (CR LF). Only a field that holds a
    // "," or a double quote is written differently, and such fields are rare: the text
    // between them is copied whole.
    csv.clear();
    csv.reserve(reportText.size() + 64);
    const std::string_view text = reportText;
    std::size_t copied = 0;  // text before this is in csv; it is always a field's end or 0
    for (std::size_t hit = NextToQuote(text, 0); hit < text.size(); hit = NextToQuote(text, copied)) {
        std::size_t start = hit;
        while (start > copied && text[start - 1] != ';' &&
               !(text[start - 1] == '\n' && start >= 2 && text[start - 2] == '\r'))
            --start;
        std::size_t end = hit;
        while (end < text.size() && text[end] != ';' && !IsLineEndAt(text, end))
            ++end;
        AppendWithCommas(csv, text.substr(copied, start - copied));
        AppendQuotedCsvField(csv, text.substr(start, end - start));
        copied = end;
    }
    AppendWithCommas(csv, text.substr(copied));
}

}  // namespace tarvik
