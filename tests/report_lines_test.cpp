// TReportLines: a text that only grows at its end keeps every line and the whole text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "report/report_lines.h"

namespace tarvik {
namespace {

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

void ExpectLines(const TReportLines& report, const std::vector<std::string>& lines)
{
    ASSERT_EQ(report.Count(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(report.Line(i), lines[i]) << i;
    EXPECT_EQ(report.Line(lines.size()), "");
    EXPECT_EQ(report.Text(), Joined(lines));
}

TEST(ReportLines, AppendedAndWrittenLinesReadBackLikeAListOfLines)
{
    struct TStep {
        bool written;      // through AppendWritten, with room to spare
        std::size_t room;  // bytes of room beyond the line
        std::string line;
    };
    // Long lines past the buffer's first capacity, empty ones, and written lines whose
    // room is larger than they turn out.
    const std::string longLine(300 * 1024, 'x');
    const std::vector<TStep> steps = {
        {false, 0, "scenario"},
        {false, 0, ""},
        {true, 0, "army value and prestige"},
        {true, 200, "BV; turn prestige: 12"},
        {false, 0, longLine},
        {true, 7, ""},
        {false, 0, "s"},
        {true, 1, longLine},
        {false, 0, ""},
        {true, 256, "last"},
        {false, 0, "a"},
        {false, 0, "bee"},
        {true, 39, "c"},
        {false, 0, "d"},
        {false, 0, std::string(10000, 'x')},
    };
    TReportLines report;
    std::vector<std::string> lines;
    for (const TStep& step : steps) {
        if (step.written) {
            report.AppendWritten(step.line.size() + step.room,
                                 [&](char* out) { return std::copy(step.line.begin(), step.line.end(), out); });
        } else {
            report.Append(step.line);
        }
        lines.push_back(step.line);
        ExpectLines(report, lines);
    }
    report.Clear();
    ExpectLines(report, {});
    report.Append("after clear");
    ExpectLines(report, {"after clear"});
}

TEST(ReportLines, AnotherTextAppendedWholeFollowsTheLinesBeforeIt)
{
    const std::vector<std::vector<std::string>> tops = {{}, {"top"}, {"top", "", std::string(5000, 'y')}};
    const std::vector<std::vector<std::string>> rosters = {{}, {""}, {"", "Tank", "unit one", "unit two"}};
    for (const auto& top : tops)
        for (const auto& rosterLines : rosters) {
            TReportLines report;
            TReportLines roster;
            for (const std::string& line : top)
                report.Append(line);
            for (const std::string& line : rosterLines)
                roster.Append(line);
            report.Append(roster);
            report.Append("after");
            std::vector<std::string> lines = top;
            lines.insert(lines.end(), rosterLines.begin(), rosterLines.end());
            lines.push_back("after");
            ExpectLines(report, lines);
            ExpectLines(roster, rosterLines);  // left as it was
        }
}

TEST(ReportLines, SetTextCutsAtEachCrLfAndEndsTheLastLine)
{
    struct TCase {
        std::string text;
        std::vector<std::string> lines;
    };
    const std::vector<TCase> cases = {
        {"", {}},
        {"one\r\ntwo", {"one", "two"}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"\r\n\r\nx", {"", "", "x"}},
        {"a\rb\nc\r\n", {"a\rb\nc"}},  // a CR or LF alone is part of its line
    };
    TReportLines report;
    report.Append("before");
    for (const TCase& c : cases) {
        report.SetText(c.text);
        ExpectLines(report, c.lines);
    }
}

}  // namespace
}  // namespace tarvik
