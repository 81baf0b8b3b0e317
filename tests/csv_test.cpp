// The CSV text built from a report text.
#include <gtest/gtest.h>

#include <string>

#include "run/csv_export.h"

namespace tarvik {
namespace {

TEST(BuildCsv, TurnsSemicolonsIntoCommasAndQuotesFieldsWithACommaOrAQuote)
{
    struct TCase {
        std::string report;
        std::string csv;
    };
    // In the fourth row only the middle field holds a comma, so it alone is quoted, and the space
    // before it stays inside the quotes.
    const TCase cases[] = {
        {"", ""},
        {"\r\n", "\r\n"},
        {"a ; b\r\n\r\nc\r\n", "a , b\r\n\r\nc\r\n"},
        {"BV: 9; Part 1, the hills; cap 5\r\n", "BV: 9,\" Part 1, the hills\", cap 5\r\n"},
        {"say \"hi\";x\r\n", "\"say \"\"hi\"\"\",x\r\n"},
        {"lone\rcr;y\r\n", "lone\rcr,y\r\n"},
        {"a,b\r\nc;d", "\"a,b\"\r\nc,d"},
        {";;\r\n", ",,\r\n"},
        {"end\r", "end\r"},
    };
    for (const TCase& c : cases) {
        // Starting with text in the target shows that BuildCsv replaces it, even for an empty
        // report.
        std::string csv = "left over";
        BuildCsv(c.report, csv);
        EXPECT_EQ(csv, c.csv) << c.report;
    }
}

}  // namespace
}  // namespace tarvik
