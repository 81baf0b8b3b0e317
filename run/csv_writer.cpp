/*
 * Appends CSV fields to a string the caller owns: a field holding a comma, a quote, CR or LF is
 * copied between quotes, any other goes in unchanged, and the variant for foreign text first puts
 * an apostrophe before a character that could start a formula.
 */
#include "run/csv_writer.h"

namespace tarvik {

namespace {

bool BeginsLikeAFormula(std::string_view field)
{
    return !field.empty() && (field[0] == '=' || field[0] == '+' || field[0] == '-' || field[0] == '@');
}

}  // namespace

bool CsvFieldNeedsQuotes(std::string_view field)
{
    return field.find_first_of(",\"\r\n") != std::string_view::npos;
}

void AppendQuotedCsvField(std::string& csv, std::string_view field, std::string_view lead)
{
    csv += '"';
    csv += lead;
    for (std::size_t at = 0;;) {
        const std::size_t quote = field.find('"', at);
        // The piece includes the quote found, so the one added next doubles it: a"b becomes
        // "a""b".
        csv += field.substr(at, quote == std::string_view::npos ? std::string_view::npos : quote + 1 - at);
        if (quote == std::string_view::npos)
            break;
        csv += '"';
        at = quote + 1;
    }
    csv += '"';
}

void AppendCsvField(std::string& csv, std::string_view field)
{
    if (CsvFieldNeedsQuotes(field))
        AppendQuotedCsvField(csv, field);
    else
        csv += field;
}

void AppendCsvText(std::string& csv, std::string_view field)
{
    const std::string_view lead = BeginsLikeAFormula(field) ? "'" : "";
    if (CsvFieldNeedsQuotes(field)) {
        AppendQuotedCsvField(csv, field, lead);
    } else {
        csv += lead;
        csv += field;
    }
}

}  // namespace tarvik
