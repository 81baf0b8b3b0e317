// The guides that quote the command: the Windows players' guide (the zip's README.txt)
// lists the command's forms as its usage table has them, so that a new form joins it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/usage.h"
#include "testkit/test_files.h"

namespace {

using tarvik::cli::TUsageForm;

// The lines of the first code block after `heading` in `text`.
std::vector<std::string> BlockAfter(const std::string& text, const std::string& heading)
{
    const std::size_t at = text.find(heading);
    if (at == std::string::npos)
        return {};
    const std::size_t from = text.find("```\n", at);
    if (from == std::string::npos)
        return {};
    const std::size_t start = from + 4;
    return tarvik::testing::SplitLines(text.substr(start, text.find("```", start) - start));
}

TEST(PlayersGuide, ListsEveryFormOfTheCommandAsItsUsageTableHasIt)
{
    const std::string guide = tarvik::testing::ReadWholeFile(TARVIK_PLAYERS_GUIDE);
    ASSERT_FALSE(guide.empty()) << TARVIK_PLAYERS_GUIDE << " cannot be read";
    std::vector<std::string> forms;
    for (const TUsageForm& form : tarvik::cli::UsageForms()) {
        std::string line = tarvik::cli::UsageLine(form);
        line.insert(tarvik::cli::kProgram.size(), ".exe");
        forms.push_back(line);
    }
    EXPECT_EQ(BlockAfter(guide, "in these forms;"), forms);
}

}  // namespace
