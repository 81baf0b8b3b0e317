// TReportLines: inserting and replacing anywhere keeps every line and the whole text.
#include <gtest/gtest.h>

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
    EXPECT_EQ(report.Text(), Joined(lines));
}

TEST(ReportLines, InsertsAndReplacesAtTheTopTheMiddleAndTheEndLikeAListOfLines)
{
    struct TStep {
        bool insert;
        std::size_t index;
        std::string line;
    };
    // Long lines that outgrow the room in front, lines that shrink and grow, and empty ones.
    const std::string longLine(9000, 'x');
    const std::vector<TStep> steps = {
        {true, 0, "scenario"},  {true, 1, ""},          {false, 0, "army value and prestige"},
        {true, 2, "BV"},        {true, 3, "V"},         {false, 2, "BV; turn prestige: 12"},
        {false, 3, ""},         {true, 0, longLine},    {false, 1, "s"},
        {false, 0, "short"},    {true, 8, "past the end: nothing"}, {false, 12, "nothing"},
        {true, 6, "appended"},  {false, 5, "second to last, longer than before"},
        {false, 4, longLine},   {true, 1, "top again"},
    };
    TReportLines report;
    std::vector<std::string> lines;
    for (int k = 0; k < 4; ++k) {
        report.Append("roster " + std::to_string(k));
        lines.push_back("roster " + std::to_string(k));
    }
    for (const TStep& step : steps) {
        if (step.insert) {
            report.Insert(step.index, step.line);
            if (step.index <= lines.size())
                lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(step.index), step.line);
        } else {
            report.Replace(step.index, step.line);
            if (step.index < lines.size())
                lines[step.index] = step.line;
        }
        ExpectLines(report, lines);
    }
    report.Clear();
    ExpectLines(report, {});
    report.Append("after clear");
    ExpectLines(report, {"after clear"});
}

}  // namespace
}  // namespace tarvik
