// The CSV export: the report's lines as comma-separated records.
#pragma once

#include <string>
#include <string_view>

namespace tarvik {

// The report text with every ";" turned into ",". A field (the text between two ";")
// that holds a "," or a double quote is enclosed in double quotes, each double quote
// doubled, so that a name with a comma stays one field.
void BuildCsv(std::string_view reportText, std::string& csv);

}  // namespace tarvik
