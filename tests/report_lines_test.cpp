// TReportLines: a text that only grows at its end, every line closed by CR LF.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "report/report_lines.h"
#include "testkit/test_files.h"

namespace tarvik {
namespace {

using testing::LinesOf;

// Runs each case twice on one object, first behind an existing line and then after Clear, so a
// write that overwrites earlier text or picks up leftovers shows as a difference.
TEST(ReportLines, PiecesPutOneAfterAnotherMakeALineThatEndLineCloses)
{
    struct TCase {
        std::function<void(TReportLines&)> write;
        // What the calls in write add by themselves, without the text already there.
        std::string text;
    };
    const std::string longPiece(300 * 1024, 'x');  // past the buffer's first capacity
    // uint8_t 255 and uint16_t 65535 run together as 25565535, which shows a byte printed as
    // digits and not as a character. PutName turns NUL, CR and LF into spaces, while Put passes a
    // CR through. The explicit length 7 keeps the string from ending at its first NUL.
    const std::vector<TCase> cases = {
        {[](TReportLines& r) { r.EndLine(); }, "\r\n"},
        {[](TReportLines& r) { r.AppendLine("scenario"); }, "scenario\r\n"},
        {[](TReportLines& r) { r.Put("a").Put("").Put("bc").EndLine(); }, "abc\r\n"},
        {[](TReportLines& r) { r.Put("n ").PutNumber(0).Put(" ").PutNumber(-2147483647 - 1).EndLine(); },
         "n 0 -2147483648\r\n"},
        {[](TReportLines& r) { r.PutNumber(std::numeric_limits<std::uint64_t>::max()).EndLine(); },
         "18446744073709551615\r\n"},
        {[](TReportLines& r) { r.PutNumber(std::uint8_t{255}).PutNumber(std::uint16_t{65535}).EndLine(); },
         "25565535\r\n"},
        {[](TReportLines& r) { r.PutName(std::string("a\0b\rc\nd", 7)).Put("\r").EndLine(); }, "a b c d\r\r\n"},
        {[](TReportLines& r) { r.PutName("Gr\xE5 Ulv").EndLine(); }, "Gr\xE5 Ulv\r\n"},
        {[&](TReportLines& r) { r.Put(longPiece).EndLine(); }, longPiece + "\r\n"},
        {[&](TReportLines& r) {
             r.AppendLine("");
             r.Put(longPiece).PutName(std::string(3, '\0')).EndLine();
             r.AppendLine("last");
         },
         "\r\n" + longPiece + "   \r\nlast\r\n"},
    };
    for (const TCase& c : cases) {
        TReportLines report(16);
        report.AppendLine("before");
        c.write(report);
        // The label is cut to 40 characters because some texts are over 300 KiB long.
        EXPECT_EQ(report.Text(), "before\r\n" + c.text) << c.text.substr(0, 40);
        report.Clear();
        EXPECT_EQ(report.Text(), "");
        c.write(report);
        EXPECT_EQ(report.Text(), c.text);
    }
}

TEST(ReportLines, AnotherTextAppendedWholeFollowsTheLinesBeforeIt)
{
    // Three tops times four rosters give 12 pairs. An empty list is no text at all, whereas a list
    // of one empty string is a bare CR LF that must survive the append.
    const std::vector<std::vector<std::string>> tops = {{}, {"top"}, {"top", "", std::string(5000, 'y')}};
    const std::vector<std::vector<std::string>> rosters = {{}, {""}, {"", "Tank", "unit one", "unit two"}};
    for (const auto& top : tops)
        for (const auto& rosterLines : rosters) {
            TReportLines report;
            TReportLines roster;
            for (const std::string& line : top)
                report.AppendLine(line);
            for (const std::string& line : rosterLines)
                roster.AppendLine(line);
            report.Append(roster);
            // This line would run into the roster's last one if the join lost its CR LF.
            report.AppendLine("after");
            std::vector<std::string> lines = top;
            lines.insert(lines.end(), rosterLines.begin(), rosterLines.end());
            lines.push_back("after");
            EXPECT_EQ(LinesOf(report.Text()), lines);
            EXPECT_EQ(LinesOf(roster.Text()), rosterLines);  // left as it was
        }
}

TEST(LinesOf, CutsATextAtEachCrLfAndKeepsALastLineWithoutOne)
{
    struct TCase {
        std::string text;
        std::vector<std::string> lines;
    };
    // A closing CR LF ends the last line without opening an empty one, so the texts of "one" and
    // "two" give the same list with or without it.
    const std::vector<TCase> cases = {
        {"", {}},
        {"one\r\ntwo", {"one", "two"}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"\r\n\r\nx", {"", "", "x"}},
        {"a\rb\nc\r\n", {"a\rb\nc"}},  // a CR or LF alone is part of its line
    };
    for (const TCase& c : cases)
        EXPECT_EQ(LinesOf(c.text), c.lines) << c.text;
}

}  // namespace
}  // namespace tarvik
