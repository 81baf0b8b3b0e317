// The campaign map's picture: the order of the boxes in their columns, cut titles, and
// where boxes and arrows lie, measured with a font of seven pixels a character.
#include <gtest/gtest.h>

#include "report/campaign_layout.h"

namespace tarvik {
namespace {

constexpr std::uint16_t W = kWinMarker;
constexpr std::uint16_t L = kLossMarker;

int SevenPixels(std::string_view text)
{
    return 7 * static_cast<int>(text.size());
}

// A visited scenario with unconditional outcomes to these destinations.
TMapScenario Visited(std::uint16_t number, std::size_t distance, std::array<std::uint16_t, 4> destinations,
                     std::string title = {})
{
    TMapScenario scenario;
    scenario.number = number;
    scenario.distance = distance;
    scenario.title = title.empty() ? "Scene " + std::to_string(number) : title;
    scenario.cap = static_cast<std::uint16_t>(100 + number);
    for (std::size_t k = 0; k < 4; ++k) {
        scenario.outcomes[k].primary = destinations[k];
        scenario.outcomes[k].figure = static_cast<std::uint16_t>(10 * number + k);
    }
    return scenario;
}

TCampaignMap MapOf(std::vector<TMapScenario> scenarios)
{
    TCampaignMap map;
    map.scenarios = std::move(scenarios);
    return map;
}

TEST(CampaignLayout, PutsScenariosInColumnsByDistanceAndSortsThemByTheRowsThatLeadIn)
{
    struct TCase {
        const char* what;
        TCampaignMap map;
        std::vector<std::vector<std::size_t>> columns;
    };
    const std::vector<TCase> cases = {
        {"a box led into from the first and third rows goes below one led from the first alone",
         MapOf({Visited(0, 0, {1, 2, 3, L}), Visited(1, 1, {4, 5, L, L}), Visited(2, 1, {L, L, L, L}),
                Visited(3, 1, {4, L, L, L}), Visited(4, 2, {W, L, L, L}), Visited(5, 2, {W, L, L, L})}),
         {{0}, {1, 2, 3}, {5, 4}}},
        {"boxes whose leaders' mean rows are equal keep the order visited",
         MapOf({Visited(0, 0, {1, 2, L, L}), Visited(1, 1, {3, 4, L, L}), Visited(2, 1, {4, 3, L, L}),
                Visited(3, 2, {W, L, L, L}), Visited(4, 2, {W, L, L, L})}),
         {{0}, {1, 2}, {3, 4}}},
        {"an arrow back from a later column counts among a box's leaders",
         MapOf({Visited(0, 0, {1, 2, L, L}), Visited(1, 1, {3, L, L, L}), Visited(2, 1, {4, L, L, L}),
                Visited(3, 2, {W, L, L, L}), Visited(4, 2, {1, L, L, L})}),
         {{0}, {2, 1}, {4, 3}}},
        {"two loops that cross swap both columns at every pass, and four passes end where they began",
         MapOf({Visited(0, 0, {1, 2, L, L}), Visited(1, 1, {3, L, L, L}), Visited(2, 1, {4, L, L, L}),
                Visited(3, 2, {2, W, L, L}), Visited(4, 2, {1, W, L, L})}),
         {{0}, {1, 2}, {3, 4}}},
        {"a box that leads into itself is not its own leader",
         MapOf({Visited(0, 0, {1, 2, L, L}), Visited(1, 1, {1, 1, 1, W}), Visited(2, 1, {2, W, L, L})}),
         {{0}, {1, 2}}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(MapColumns(c.map), c.columns) << c.what;
}

TEST(CampaignLayout, CutsTextsTooWideWithDots)
{
    struct TCase {
        std::string text;
        int width;
        std::string fitted;
    };
    const std::vector<TCase> cases = {
        {"Harvest Storm", 91, "Harvest Storm"},
        {"Harvest Storm", 90, "Harvest S..."},
        {"Harvest Storm", 70, "Harvest..."},
        {"Harvest Storm", 69, "Harves..."},
        {"Harvest Storm", 21, "..."},
        {"Harvest Storm", 5, "..."},
        {"", 0, ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FitText(c.text, c.width, SevenPixels), c.fitted) << c.width;
}

// Whether the segment from a to b (level or upright) passes through the inside of `rect`.
bool Crosses(const TLayoutRect& rect, TLayoutPoint a, TLayoutPoint b)
{
    if (a.y == b.y)
        return a.y > rect.y && a.y < rect.Bottom() && std::max(a.x, b.x) > rect.x && std::min(a.x, b.x) < rect.Right();
    return a.x > rect.x && a.x < rect.Right() && std::max(a.y, b.y) > rect.y && std::min(a.y, b.y) < rect.Bottom();
}

// A campaign with every kind of arrow: to the next column, past one, back, to the same
// column, to itself, and a flag branch's two ways.
TCampaignMap EveryKindOfArrow()
{
    TCampaignMap map =
        MapOf({Visited(2, 0, {4, 3, 1, L}, "Harvest Storm"), Visited(4, 1, {W, W, 6, L}), Visited(3, 1, {W, 4, 3, 2}),
               Visited(1, 1, {3, 4, L, L}, std::string(40, 'M')), Visited(6, 2, {2, W, 6, L})});
    TMapOutcome& branch = map.scenarios[0].outcomes[1];
    branch.flag = 40;
    branch.alternative = 1;
    branch.flagSetNow = true;
    return map;
}

TEST(CampaignLayout, DrawsABoxPerScenarioAndOneWinAndOneLossBoxAfterTheLastColumn)
{
    const TMapLayout layout = LayOutCampaignMap(EveryKindOfArrow(), SevenPixels);
    ASSERT_EQ(layout.boxes.size(), 7u);
    EXPECT_TRUE(layout.boxes[0].current);
    EXPECT_EQ(layout.boxes[0].lines[0].text, "2: Harvest Storm");
    EXPECT_EQ(layout.boxes[0].lines[1].text, "cap 102");
    EXPECT_EQ(layout.boxes[0].rect.width, SevenPixels("2: Harvest Storm") + 12);
    // 220 less the padding leaves 208 pixels, 29 characters: "1: ", 23 of the title, "...".
    EXPECT_EQ(layout.boxes[3].lines[0].text, "1: " + std::string(23, 'M') + "...");
    EXPECT_EQ(layout.boxes[3].rect.width, 29 * 7 + 12);
    EXPECT_EQ(layout.boxes[5].kind, TBoxKind::Win);
    EXPECT_EQ(layout.boxes[6].kind, TBoxKind::Loss);
    EXPECT_EQ(layout.boxes[5].column, 3u);
    EXPECT_EQ(layout.boxes[6].column, 3u);
    EXPECT_LT(layout.boxes[5].rect.Bottom(), layout.boxes[6].rect.y);
    for (const TLayoutBox& box : layout.boxes) {
        EXPECT_EQ(box.current, &box == &layout.boxes[0]);
        for (const TLayoutBox& other : layout.boxes) {
            if (other.column == box.column) {
                EXPECT_EQ(other.rect.x, box.rect.x);
            }
            if (other.column > box.column) {
                EXPECT_GT(other.rect.x, box.rect.Right());
            }
            if (&other != &box) {
                EXPECT_FALSE(other.rect.x < box.rect.Right() && box.rect.x < other.rect.Right() &&
                             other.rect.y < box.rect.Bottom() && box.rect.y < other.rect.Bottom());
            }
        }
        EXPECT_LE(box.rect.Right(), layout.width);
        EXPECT_LE(box.rect.Bottom(), layout.height);
    }
}

TEST(CampaignLayout, LeadsEveryArrowFromItsBoxToItsDestinationWithoutCrossingABox)
{
    const TCampaignMap map = EveryKindOfArrow();
    const TMapLayout layout = LayOutCampaignMap(map, SevenPixels);
    ASSERT_EQ(layout.arrows.size(), 21u);  // four outcomes each, one of them with two ways
    int lowestBox = 0;
    for (const TLayoutBox& box : layout.boxes)
        lowestBox = std::max(lowestBox, box.rect.Bottom());
    for (const TLayoutArrow& arrow : layout.arrows) {
        const std::string what = arrow.label.text + " from box " + std::to_string(arrow.from);
        const TLayoutRect& from = layout.boxes[arrow.from].rect;
        const TLayoutRect& to = layout.boxes[arrow.to].rect;
        ASSERT_GE(arrow.points.size(), 4u) << what;
        const TLayoutPoint start = arrow.points.front();
        const TLayoutPoint end = arrow.points.back();
        EXPECT_EQ(start.x, from.Right()) << what;
        EXPECT_TRUE(start.y > from.y && start.y < from.Bottom()) << what;
        EXPECT_EQ(end.x, to.x) << what;
        EXPECT_TRUE(end.y > to.y && end.y < to.Bottom()) << what;
        EXPECT_LT(arrow.points[arrow.points.size() - 2].x, end.x) << what;  // the head points into the box
        for (std::size_t p = 1; p < arrow.points.size(); ++p) {
            const TLayoutPoint a = arrow.points[p - 1];
            const TLayoutPoint b = arrow.points[p];
            EXPECT_TRUE(a.x == b.x || a.y == b.y) << what;
            for (const TLayoutBox& box : layout.boxes)
                EXPECT_FALSE(Crosses(box.rect, a, b)) << what << " segment " << p;
            EXPECT_LE(std::max(a.x, b.x), layout.width) << what;
            EXPECT_LE(std::max(a.y, b.y), layout.height) << what;
        }
        const std::size_t fromColumn = layout.boxes[arrow.from].column;
        const std::size_t toColumn = layout.boxes[arrow.to].column;
        EXPECT_EQ(arrow.around, toColumn != fromColumn + 1) << what;
        int lowest = 0;
        for (const TLayoutPoint point : arrow.points)
            lowest = std::max(lowest, point.y);
        EXPECT_EQ(lowest > lowestBox, arrow.around) << what;
        // The label sits right of its box, before the arrow turns.
        EXPECT_EQ(arrow.label.at.x, from.Right() + 4) << what;
        EXPECT_LT(arrow.label.at.x + SevenPixels(arrow.label.text), arrow.points[1].x) << what;
    }
}

TEST(CampaignLayout, TellsAFlagBranchsTwoWaysApartAndMarksTheOneTakenNow)
{
    for (const bool set : {true, false}) {
        TCampaignMap map = EveryKindOfArrow();
        map.scenarios[0].outcomes[1].flagSetNow = set;
        const TMapLayout layout = LayOutCampaignMap(map, SevenPixels);
        std::vector<std::string> labels;
        for (const TLayoutArrow& arrow : layout.arrows)
            if (arrow.from == 0) {
                labels.push_back(arrow.label.text);
                EXPECT_EQ(arrow.takenNow, (arrow.way == TArrowWay::FlagSet) == set && arrow.way != TArrowWay::Always)
                    << arrow.label.text;
            }
        EXPECT_EQ(labels,
                  (std::vector<std::string>{"BV 20", "V 21 flag 40 set", "V 21 flag 40 clear", "TV 22", "Ls 23"}));
        EXPECT_EQ(layout.arrows[1].to, 2u);  // scenario 3
        EXPECT_EQ(layout.arrows[2].to, 3u);  // scenario 1
        EXPECT_EQ(layout.arrows[4].to, 6u);  // Loss
    }
}

TEST(CampaignLayout, GivesTheArrowsLeavingABoxLinesOfTheirOwn)
{
    const TMapLayout layout = LayOutCampaignMap(EveryKindOfArrow(), SevenPixels);
    for (std::size_t box = 0; box < layout.boxes.size(); ++box) {
        std::vector<int> starts;
        for (const TLayoutArrow& arrow : layout.arrows)
            if (arrow.from == box)
                starts.push_back(arrow.points.front().y);
        for (std::size_t i = 1; i < starts.size(); ++i)
            EXPECT_EQ(starts[i] - starts[i - 1], TLayoutMetrics{}.lineHeight) << box;
    }
}

}  // namespace
}  // namespace tarvik
