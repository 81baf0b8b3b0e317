// The main window's row: designed places kept where the captions fit, controls that
// follow one another where they do not, and the row's width and height; and where the
// windows that the main window opens stand.
#include <gtest/gtest.h>

#include "run/window_place.h"
#include "run/window_row.h"

namespace tarvik {
namespace {

std::vector<TPixelRect> AllOf(const TMainRow& row)
{
    std::vector<TPixelRect> all{row.loadButton};
    all.insert(all.end(), row.optionBoxes.begin(), row.optionBoxes.end());
    all.insert(all.end(), row.trailingButtons.begin(), row.trailingButtons.end());
    return all;
}

TRowNeeds Needs(int loadButton, std::array<int, kOptionBoxCount> optionBoxes, std::vector<int> trailingButtons)
{
    TRowNeeds needs;
    needs.loadButton = loadButton;
    needs.optionBoxes = optionBoxes;
    needs.trailingButtons = std::move(trailingButtons);
    return needs;
}

struct TRowCase {
    const char* name;
    double scale;
    TRowNeeds needs;
    std::vector<int> lefts;   // of every control, in the row's order
    std::vector<int> widths;  // the same
    int width;
};

void PrintTo(const TRowCase& c, std::ostream* out)
{
    *out << c.name;
}

class WindowRowTest : public ::testing::TestWithParam<TRowCase> {};

TEST_P(WindowRowTest, PlacesEachControlWhereItWasDesignedOrAGapAfterTheOneBefore)
{
    const TRowCase& c = GetParam();
    const TMainRow row = LayOutMainRow(c.needs, c.scale);
    const std::vector<TPixelRect> all = AllOf(row);
    std::vector<int> lefts;
    std::vector<int> widths;
    for (const TPixelRect& rect : all) {
        lefts.push_back(rect.left);
        widths.push_back(rect.width);
    }
    EXPECT_EQ(lefts, c.lefts);
    EXPECT_EQ(widths, c.widths);
    EXPECT_EQ(row.width, c.width);
    // No two controls share a pixel, and the last keeps Load Saved Game's margin.
    for (std::size_t i = 1; i < all.size(); ++i)
        EXPECT_LE(all[i - 1].Right(), all[i].left) << "control " << i;
    EXPECT_EQ(row.width - all.back().Right(), row.loadButton.left);
}

std::vector<TRowCase> RowCases()
{
    return {// Narrow captions: the designed places hold; Campaign Map follows Ezboard.
            TRowCase{"NarrowCaptions",
                     1.0,
                     Needs(90, {40, 45, 50, 40, 55}, {70}),
                     {8, 120, 176, 232, 288, 336, 395},
                     {105, 40, 45, 50, 40, 55, 78},
                     481},
            // The designed widths: each box would run into the next one's square.
            TRowCase{"TheDesignedWidths",
                     1.0,
                     Needs(105, {57, 57, 57, 57, 65}, {78}),
                     {8, 120, 181, 242, 303, 364, 433},
                     {105, 57, 57, 57, 57, 65, 78},
                     519},
            // Wide captions push every control on, the buttons grow to their captions.
            TRowCase{"WideCaptions",
                     1.0,
                     Needs(112, {55, 62, 66, 55, 72}, {91, 110}),
                     {8, 124, 183, 249, 319, 378, 454, 549},
                     {112, 55, 62, 66, 55, 72, 91, 110},
                     667},
            // At 144 dots per inch every designed length grows by half.
            TRowCase{"HalfAgainAsLarge",
                     1.5,
                     Needs(100, {60, 68, 75, 60, 83}, {110}),
                     {12, 180, 264, 348, 432, 504, 593},
                     {158, 60, 68, 75, 60, 83, 117},
                     722}};
}

INSTANTIATE_TEST_SUITE_P(EachFont, WindowRowTest, ::testing::ValuesIn(RowCases()),
                         [](const ::testing::TestParamInfo<TRowCase>& info) { return std::string(info.param.name); });

TEST(WindowRowHeightTest, IsTheButtonsBottomAtEveryScale)
{
    EXPECT_EQ(LayOutMainRow({}, 1.0).height, 33);
    EXPECT_EQ(LayOutMainRow({}, 1.5).height, 50);  // 12 + 38
}

TEST(WindowPlaceTest, OpensBesideTheMainWindowWhereHalfOfItFitsThereOtherwiseAtTheRightEdge)
{
    struct TCase {
        const char* what;
        TPixelRect work;
        TPixelRect main;
        int width, height;
        TPixelRect placed;
    };
    const TPixelRect screen{0, 0, 1024, 738};  // 1024 x 768 less a task bar
    const TCase cases[] = {
        {"room for all of it beside", {0, 0, 1920, 1050}, {148, 101, 492, 332}, 900, 640, {640, 101, 900, 640}},
        {"room for half of it beside: moved left to stay on the work area",
         screen,
         {0, 101, 492, 332},
         900,
         640,
         {124, 98, 900, 640}},
        {"room for less than half: at the right edge", screen, {148, 101, 492, 332}, 900, 640, {124, 98, 900, 640}},
        {"larger than the work area: as large as it", screen, {148, 101, 492, 332}, 1350, 960, {0, 0, 1024, 738}},
        {"a work area that starts away from the origin",
         {100, 30, 1024, 738},
         {148, 40, 492, 332},
         900,
         640,
         {224, 40, 900, 640}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(PlaceBesideMainWindow(c.work, c.main, c.width, c.height), c.placed) << c.what;
}

}  // namespace
}  // namespace tarvik
