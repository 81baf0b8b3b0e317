// TReportLines: appending, inserting, replacing and setting anywhere keep every line and
// the whole text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/report_lines.h"
#include "testkit/test_files.h"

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
    EXPECT_EQ(report.Line(lines.size()), "") << "a line past the end";
    EXPECT_EQ(report.Text(), Joined(lines));
}

// Each step done to the report and to a list of lines, which must then agree; `text`,
// when given, is the whole text the step must leave.
TEST(ReportLines, InsertsReplacesAndSetsAtTheTopTheMiddleAndTheEndLikeAListOfLines)
{
    enum TKind { kAppend, kInsert, kReplace, kSetText, kClear };
    struct TStep {
        TKind kind;
        std::size_t index;
        std::string line;
        std::string text;
    };
    // Long lines that outgrow the room in front, lines that shrink and grow, and empty ones.
    const std::string longLine(9000, 'x');
    const std::string longerLine(10000, 'x');
    const std::vector<TStep> steps = {
        {kAppend, 0, "roster 0"},
        {kAppend, 0, "roster 1"},
        {kAppend, 0, "roster 2"},
        {kAppend, 0, "roster 3"},
        {kInsert, 0, "scenario"},
        {kInsert, 1, ""},
        {kReplace, 0, "army value and prestige"},
        {kInsert, 2, "BV"},
        {kInsert, 3, "V"},
        {kReplace, 2, "BV; turn prestige: 12"},
        {kReplace, 3, ""},
        {kInsert, 0, longLine},
        {kReplace, 1, "s"},
        {kReplace, 0, "short"},
        {kInsert, 8, "past the end: nothing"},
        {kReplace, 12, "nothing"},
        {kInsert, 6, "appended"},
        {kReplace, 5, "second to last, longer than before"},
        {kReplace, 4, longLine},
        {kInsert, 1, "top again"},
        {kClear, 0, ""},
        {kAppend, 0, "after clear"},
        {kClear, 0, ""},
        {kAppend, 0, "b"},
        {kInsert, 0, "a"},
        {kInsert, 2, "d"},
        {kInsert, 2, "c"},
        {kReplace, 1, "bee"},
        {kReplace, 9, "nothing"},
        {kInsert, 9, "nothing", "a\r\nbee\r\nc\r\nd\r\n"},
        {kReplace, 2, longerLine},  // read back whole, never cut
        {kSetText, 0, "one\r\ntwo", "one\r\ntwo\r\n"},
    };
    TReportLines report;
    std::vector<std::string> lines;
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const TStep& step = steps[k];
        SCOPED_TRACE("step " + std::to_string(k));
        switch (step.kind) {
        case kAppend:
            report.Append(step.line);
            lines.push_back(step.line);
            break;
        case kInsert:
            report.Insert(step.index, step.line);
            if (step.index <= lines.size())
                lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(step.index), step.line);
            break;
        case kReplace:
            report.Replace(step.index, step.line);
            if (step.index < lines.size())
                lines[step.index] = step.line;
            break;
        case kSetText:
            report.SetText(step.line);
            lines = testing::LinesOf(step.line);
            break;
        case kClear:
            report.Clear();
            lines.clear();
            break;
        }
        ExpectLines(report, lines);
        if (!step.text.empty())
            EXPECT_EQ(report.Text(), step.text);
    }
}

}  // namespace
}  // namespace tarvik
