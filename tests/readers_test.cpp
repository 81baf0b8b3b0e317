// The readers of the game's files: text lists, the equipment database, the e-file and
// the campaign file.
#include <gtest/gtest.h>

#include "gamefiles/equipment.h"
#include "gamefiles/text_list.h"

namespace tarvik {
namespace {

TEST(TextList, CutsLinesAtCrLfLoneCrLoneLfAndStopsAtNul)
{
    struct TCase {
        std::string bytes;
        std::vector<std::string> lines;
    };
    const std::vector<TCase> cases = {
        {"A\r\n\r\nB", {"A", "", "B"}},
        {"A\n\rB", {"A", "", "B"}},
        {"A\rB", {"A", "B"}},
        {std::string("A\n\0B", 4), {"A"}},
        {"A\r\n", {"A"}},
        {"", {}},
        {std::string("\0A", 2), {}},
        {"\r\nTitle", {"", "Title"}},
    };
    for (const TCase& c : cases) {
        TTextList list;
        list.Parse(TBytes(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size()));
        ASSERT_EQ(list.Count(), c.lines.size()) << c.bytes;
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(list.Line(i), c.lines[i]);
    }
}

}  // namespace
}  // namespace tarvik
