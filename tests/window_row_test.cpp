// The main window's row: designed places kept where the captions fit, controls that
// follow one another where they do not, and the row's width and height; the window's
// opening size and its text box; and where the main window, the windows it opens and
// their views stand.
#include <gtest/gtest.h>

#include "run/window_place.h"
#include "run/window_row.h"

namespace tarvik {
namespace {

// Feeds plain numbers to the functions that place the main window's parts and compares the
// rectangles they return. The row cases go from caption widths through Needs into LayOutMainRow,
// and AllOf flattens the result into one list: loading button, option boxes, trailing buttons. The
// expected lefts and widths are written in that same order, so a new control has to be added to
// both. The remaining tests are tables of their own, for the opening size, the text box, the
// windows' places and the scroll of a view. A rectangle is written as left, top, width, height;
// its right and bottom edges are sums.
std::vector<TRect> AllOf(const TMainRow& row)
{
    std::vector<TRect> all{row.loadButton};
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
    // Widths the captions take in the case's own pixels, not in designed units: at scale 1.5 a
    // need of 68 comes back as a box 68 wide, while the designed places around it are scaled.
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
    // Scale applies to the designed lefts, minimum widths and margins only. A button is as wide as
    // the larger of its need and its designed width, so a need of 90 still gives 105.
    const TMainRow row = LayOutMainRow(c.needs, c.scale);
    const std::vector<TRect> all = AllOf(row);
    std::vector<int> lefts;
    std::vector<int> widths;
    for (const TRect& rect : all) {
        lefts.push_back(rect.left);
        widths.push_back(rect.width);
    }
    EXPECT_EQ(lefts, c.lefts);
    EXPECT_EQ(widths, c.widths);
    EXPECT_EQ(row.width, c.width);
    // No two controls share a pixel, and the last keeps Load Saved Game's margin.
    for (std::size_t i = 1; i < all.size(); ++i)
        EXPECT_LE(all[i - 1].Right(), all[i].left) << "control " << i;
    // The right margin equals the left one: in the first case 395 + 78 = 473, and 481 - 473 = 8.
    EXPECT_EQ(row.width - all.back().Right(), row.loadButton.left);
}

// A control stands at its designed left or 4 pixels (6 at scale 1.5) after the one before,
// whichever is further right. In the second case the first box ends at 120 + 57 = 177, so the next
// moves from 176 to 181, and the push carries on down the row. In the last case 180 + 60 = 240
// leaves the next box at its designed 264, yet the trailing button follows at 504 + 83 + 6 = 593.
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
    // Empty needs are enough here, since the captions' widths have no part in the height.
    EXPECT_EQ(LayOutMainRow({}, 1.0).height, 33);
    EXPECT_EQ(LayOutMainRow({}, 1.5).height, 50);  // 12 + 38
}

TEST(WindowRowTest, OpensAsDesignedOrAsWideAsTheRow)
{
    struct TCase {
        double scale;
        int rowWidth;
        TRect client;
    };
    // The designed client area is 484 x 305; at 1.5 that is 726 x 457.5, rounded up to 458. Only
    // the width gives way to a wider row: 700 leaves 726 as it is, 800 replaces it.
    const TCase cases[] = {
        {1.0, 481, {0, 0, 484, 305}},
        {1.0, 667, {0, 0, 667, 305}},
        {1.5, 700, {0, 0, 726, 458}},
        {1.5, 800, {0, 0, 800, 458}},
    };
    for (const TCase& c : cases) {
        // Only the row's width is filled in, as the opening size takes its height from the design.
        TMainRow row;
        row.width = c.rowWidth;
        EXPECT_EQ(OpeningClientArea(row, c.scale), c.client) << c.scale << " " << c.rowWidth;
    }
}

TEST(WindowRowTest, TheTextBoxKeepsItsDesignedDistancesToTheFourEdges)
{
    struct TCase {
        double scale;
        int width, height;
        TRect box;
    };
    // At scale 1 the box starts 40 down and stops 1 short of the right edge and 2 short of the
    // bottom: 305 - 40 - 2 = 263. At 1.5 those distances are 60, 2 and 3, giving 458 - 60 - 3 =
    // 395. The last case would come to 20 - 40 - 2 = -22 and is held at 0.
    const TCase cases[] = {
        {1.0, 484, 305, {0, 40, 483, 263}},
        {1.0, 700, 500, {0, 40, 699, 458}},
        {1.5, 726, 458, {0, 60, 724, 395}},
        {1.0, 10, 20, {0, 40, 9, 0}},  // smaller than the row: never negative
    };
    for (const TCase& c : cases)
        EXPECT_EQ(PlaceTextBox(c.width, c.height, c.scale), c.box) << c.scale << " " << c.width << "x" << c.height;
}

TEST(WindowPlaceTest, TheMainWindowOpensAtItsDesignedPlaceMovedOnlyAsFarAsTheWorkAreaNeeds)
{
    struct TCase {
        const char* what;
        TRect work;
        double scale;
        int width, height;
        TRect placed;
    };
    const TRect wide{0, 0, 1920, 1050};
    const TRect small{0, 0, 1024, 738};  // 1024 x 768 less a task bar
    // The designed corner is 148, 101, which becomes 222, 152 at scale 1.5. An overrun is taken
    // off the corner first, as in 1024 - 958 = 66; the size shrinks only when the window exceeds
    // the work area itself. The corner is a screen position and isn't added to the work area's:
    // with an area starting at 200, 40 the left rises to 200 and the top stays 101.
    const TCase cases[] = {
        {"where it fits", wide, 1.0, 492, 332, {148, 101, 492, 332}},
        {"at 144 dots per inch, the designed place in the screen's pixels", wide, 1.5, 738, 498, {222, 152, 738, 498}},
        {"running off the right: moved left just enough", small, 1.5, 958, 485, {66, 152, 958, 485}},
        {"running off the bottom: moved up just enough", small, 1.5, 700, 650, {222, 88, 700, 650}},
        {"wider than the work area: as wide as it", small, 1.5, 1214, 458, {0, 152, 1024, 458}},
        {"taller than the work area: as tall as it", small, 1.0, 492, 900, {148, 0, 492, 738}},
        {"a work area beside a task bar on the left: never off its left",
         {200, 40, 824, 728},
         1.0,
         492,
         332,
         {200, 101, 492, 332}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(PlaceMainWindow(c.work, c.scale, c.width, c.height), c.placed) << c.what;
}

TEST(WindowPlaceTest, ThePicturesWindowOpensBesideTheMainWindowOrElseKeepsItsRowInView)
{
    struct TCase {
        const char* what;
        TRect work;
        TRect main;
        // A screen coordinate, not a height: 165 under a main window at top 101 makes a band 64
        // pixels high.
        int rowBottom;
        int width, height;
        TRect placed;
    };
    const TRect wide{0, 0, 1920, 1050};
    const TRect small{0, 0, 1024, 738};
    const TRect designed{148, 101, 492, 332};
    // Beside means from the main window's right edge, 148 + 492 = 640, or ending at its left edge,
    // 1300 - 900 = 400. In the third case 532 of 900 pixels fit beside, so the window slides left
    // to 1024 - 900 = 124 and drops under the row at 165. With a height of 640 only 738 - 165 =
    // 573 remain, and it lines up with the main window's left instead. With the row at 600 to 664
    // there is more room above than below, hence the height of 600.
    const TCase cases[] = {
        {"room for all of it beside", wide, designed, 165, 900, 640, {640, 101, 900, 640}},
        {"room only on the left", wide, {1300, 101, 492, 332}, 165, 900, 640, {400, 101, 900, 640}},
        {"half of it beside, moved left over the main window: below the row",
         small,
         {0, 101, 492, 332},
         165,
         900,
         500,
         {124, 165, 900, 500}},
        {"half of it beside but too tall for below the row: below it, shortened",
         small,
         {0, 101, 492, 332},
         165,
         900,
         640,
         {0, 165, 900, 573}},
        {"no room beside: below the row, as wide and as tall as the work area less the band",
         small,
         designed,
         165,
         1350,
         960,
         {0, 165, 1024, 573}},
        {"at 144 dots per inch on 1024 x 768 (in device-independent pixels)",
         {0, 0, 683, 512},
         {20, 101, 663, 326},
         163,
         900,
         640,
         {0, 163, 683, 349}},
        {"the main window low on the screen: above its row",
         small,
         {148, 600, 492, 332},
         664,
         900,
         640,
         {124, 0, 900, 600}},
        {"a main window off the work area", small, {2000, 100, 492, 332}, 164, 900, 640, {124, 98, 900, 640}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TRect band = RowBandOf(c.main, c.rowBottom);
        const TRect placed = PlacePictureWindow(c.work, c.main, band, c.width, c.height);
        EXPECT_EQ(placed, c.placed);
        // On the work area, and clear of the part of the row on it.
        EXPECT_GE(placed.left, c.work.left);
        EXPECT_GE(placed.top, c.work.top);
        EXPECT_LE(placed.Right(), c.work.Right());
        EXPECT_LE(placed.Bottom(), c.work.Bottom());
        // The band is cut to the work area first. For a main window off the screen this gives left
        // 2000 and right 1024, an inside-out span that nothing can overlap, so the check below
        // passes.
        const int bandLeft = std::max(band.left, c.work.left);
        const int bandRight = std::min(band.Right(), c.work.Right());
        const int bandTop = std::max(band.top, c.work.top);
        const int bandBottom = std::min(band.Bottom(), c.work.Bottom());
        const bool covers = placed.left < bandRight && bandLeft < placed.Right() && placed.top < bandBottom &&
                            bandTop < placed.Bottom();
        EXPECT_FALSE(covers);
    }
}

TEST(WindowPlaceTest, AViewOpensWithItsTargetAtTheLeftEdgeAndInTheMiddleOfItsHeight)
{
    struct TCase {
        const char* what;
        TRect target;
        int pictureWidth, pictureHeight;
        TScroll scroll;
    };
    // A view of 800 x 600, the target 8 pixels from its left edge.
    const TCase cases[] = {
        {"a picture that fits the view", {300, 40, 100, 50}, 600, 400, {0, 0}},
        {"a target within a large picture", {1000, 500, 100, 60}, 3000, 2000, {992, 230}},
        {"a target near the picture's end: as far as it goes", {2900, 1900, 80, 60}, 3000, 2000, {2200, 1400}},
        {"a target near the picture's start", {4, 10, 80, 60}, 3000, 2000, {0, 0}},
    };
    for (const TCase& c : cases) {
        // The target's left less 8 and its middle less half the view: 1000 - 8 = 992 and 500 + 30
        // - 300 = 230. Both are held between 0 and the picture's size less the view's, so 2892
        // becomes 3000 - 800 = 2200, and a picture smaller than the view stays at 0.
        const TScroll scroll = ScrollToShow(c.target, c.pictureWidth, c.pictureHeight, 800, 600, 8);
        EXPECT_EQ(scroll.x, c.scroll.x) << c.what;
        EXPECT_EQ(scroll.y, c.scroll.y) << c.what;
    }
}

}  // namespace
}  // namespace tarvik
