// Comma-separated records as RFC 4180 writes them, the one writer of both tables (the
// report's CSV and the history's): fields separated by ",", a field quoted when it must
// be, and the history's guard against a spreadsheet reading a name as a formula.
#pragma once

#include <string>
#include <string_view>

#include "report/line_text.h"

namespace tarvik {

// Whether a field must be enclosed in double quotes: it holds a comma, a double quote,
// CR or LF.
bool CsvFieldNeedsQuotes(std::string_view field);

// Appends `field` enclosed in double quotes, each double quote in it doubled; `lead`, when
// not empty, goes first inside the quotes.
void AppendQuotedCsvField(std::string& csv, std::string_view field, std::string_view lead = {});

// Appends `field` as it is, or quoted where CsvFieldNeedsQuotes says so.
void AppendCsvField(std::string& csv, std::string_view field);

// Appends a text that others wrote (a name from a shared game, a file name): as
// AppendCsvField, but a field that begins with "=", "+", "-" or "@", which a spreadsheet
// would take for a formula, gets a leading "'" (inside the quotes when it is quoted).
void AppendCsvText(std::string& csv, std::string_view field);

// Builds one record: fields appended in order, a "," between them.
class TCsvRecord {
public:
    explicit TCsvRecord(std::string& csv) : csv_(csv) {}

    TCsvRecord& Text(std::string_view field)
    {
        Separate();
        AppendCsvText(csv_, field);
        return *this;
    }
    template <typename Integer>
    TCsvRecord& Number(Integer value)
    {
        Separate();
        AppendNumber(csv_, value);
        return *this;
    }
    // Ends the record with CR LF.
    void End() { csv_ += "\r\n"; }

private:
    void Separate()
    {
        if (started_)
            csv_ += ',';
        started_ = true;
    }

    std::string& csv_;
    bool started_ = false;
};

}  // namespace tarvik
