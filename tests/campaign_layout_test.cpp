// The campaign map's picture, phase by phase (columns, order, positions, routes, labels),
// and the rules the whole picture keeps on campaigns shaped as published ones, measured
// with a font of seven pixels a character.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "report/campaign_layout.h"
#include "report/layout/layered_map.h"
#include "report/map_look.h"
#include "testkit/campaign_shapes.h"
#include "testkit/picture_rules.h"

namespace tarvik {
namespace {

// These two fill a destination slot in place of a scenario number, so code that looks a
// destination up has to sort them out first.
constexpr std::uint16_t W = kWinMarker;
constexpr std::uint16_t L = kLossMarker;

// Counts bytes, not glyphs, so the tests keep to ASCII texts. The fixed width lets expected sizes
// be worked out by hand: "cap 102" is 7 characters, 49 pixels.
int SevenPixels(std::string_view text)
{
    return 7 * static_cast<int>(text.size());
}

// A visited scenario with unconditional outcomes to these destinations.
TMapScenario Visited(std::uint16_t number, std::size_t distance, std::array<std::uint16_t, 4> destinations,
                     std::string title = {})
{
    // The destinations come in the order BV, V, TV, Ls, which is also the order in which the
    // arrows of a scenario are expected.
    TMapScenario scenario;
    scenario.number = number;
    scenario.distance = distance;
    scenario.title = title.empty() ? "Scene " + std::to_string(number) : title;
    scenario.cap = static_cast<std::uint16_t>(100 + number);
    for (std::size_t k = 0; k < 4; ++k) {
        scenario.outcomes[k].primary = destinations[k];
        // Builds figures that tell the labels apart: scenario 2 gets 20, 21, 22 and 23, so its TV
        // is labelled "TV 22". With one-digit scenario numbers no two outcomes share a figure.
        scenario.outcomes[k].figure = static_cast<std::uint16_t>(10 * number + k);
    }
    return scenario;
}

// The order of the list matters, as box i is expected to belong to the scenario at position i,
// whatever its number, and the first one to be the current scenario.
TCampaignMap MapOf(std::vector<TMapScenario> scenarios)
{
    TCampaignMap map;
    map.scenarios = std::move(scenarios);
    return map;
}

// A campaign with every kind of arrow: to the next column, past one, back, to itself,
// to a win and a loss, and a flag branch's two ways.
TCampaignMap EveryKindOfArrow()
{
    // Numbers differ from positions on purpose of indexing: box 0 is scenario 2, box 2 is scenario
    // 3 and box 3 is scenario 1. Tests that index boxes or arrows depend on this order.
    TCampaignMap map =
        MapOf({Visited(2, 0, {4, 3, 1, L}, "Harvest Storm"), Visited(4, 1, {W, W, 6, L}), Visited(3, 1, {W, 4, 3, 2}),
               Visited(1, 1, {3, 4, L, L}, std::string(40, 'M')), Visited(6, 2, {2, W, 6, L})});
    // Turns the V of scenario 2 into a branch: its primary destination, 3, is the way with flag 40
    // set, and its alternative, 1, the way with the flag clear. This adds one arrow to the four
    // that the scenario would have.
    TMapOutcome& branch = map.scenarios[0].outcomes[1];
    branch.flag = 40;
    branch.alternative = 1;
    branch.flagSetNow = true;
    return map;
}

// The two halves refer to each other by index: a node names its box, and chain a belongs to arrow
// a. They must therefore come from the same run.
struct TPhases {
    TMapLayout layout;
    TLayeredMap graph;
};

// Runs the first phase only, with default metrics. It yields the boxes, arrows, nodes and chains;
// the order within columns and the positions come from OrderColumns and then PlaceNodes, which a
// test calls itself when it needs them.
TPhases Layered(const TCampaignMap& map)
{
    TPhases phases;
    phases.graph = LayerCampaignMap(map, SevenPixels, {}, phases.layout);
    return phases;
}

TEST(CampaignLayout, PutsEachScenarioInTheFirstColumnAfterEveryScenarioThatLeadsOnToIt)
{
    struct TCase {
        const char* what;
        TCampaignMap map;
        std::vector<std::size_t> columns;
    };
    const std::vector<TCase> cases = {
        {"a road",
         MapOf({Visited(0, 0, {1, 1, 1, L}), Visited(1, 1, {2, 2, 2, L}), Visited(2, 2, {W, W, W, L})}),
         {0, 1, 2}},
        {"a BV that skips a scenario skips a column",
         MapOf({Visited(0, 0, {2, 1, 1, L}), Visited(1, 1, {2, 2, 2, L}), Visited(2, 1, {W, W, W, L})}),
         {0, 1, 2}},
        {"a loss that falls back leads back, not on",
         MapOf({Visited(0, 0, {1, 1, 1, L}), Visited(1, 1, {2, 2, 2, 0}), Visited(2, 2, {W, W, W, 1})}),
         {0, 1, 2}},
        {"two scenarios that lead to each other: the first one met leads on",
         MapOf({Visited(0, 0, {1, 2, L, L}), Visited(1, 1, {2, W, L, L}), Visited(2, 1, {1, W, L, L})}),
         {0, 1, 2}},
        {"a side road that rejoins",
         MapOf({Visited(0, 0, {1, 1, 3, L}), Visited(1, 1, {2, 2, 2, L}), Visited(3, 1, {4, 4, 4, L}),
                Visited(2, 2, {5, 5, 5, L}), Visited(4, 2, {5, 5, 5, L}), Visited(5, 3, {W, W, W, L})}),
         {0, 1, 1, 2, 2, 3}},
        {"a loss that falls back to a scenario met later leads back, not that scenario's three ways on",
         MapOf({Visited(0, 0, {1, 2, 2, L}), Visited(1, 1, {3, 3, 3, L}), Visited(2, 1, {3, 3, 3, L}),
                Visited(3, 2, {W, W, W, 2})}),
         {0, 1, 1, 2}},
        {"a scenario that leads to itself", MapOf({Visited(0, 0, {0, 0, W, L})}), {0}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ScenarioColumns(c.map), c.columns) << c.what;
}

TEST(CampaignLayout, GivesEachOutcomeThatEndsTheCampaignAMarkBesideItsBoxOutOfTheColumnsOrder)
{
    TCampaignMap map = MapOf({Visited(0, 0, {1, W, L, L}), Visited(1, 1, {W, W, L, 0})});
    map.scenarios[0].outcomes[3].flag = 7;  // both ways end in a loss: one mark
    map.scenarios[0].outcomes[3].alternative = L;
    const TPhases phases = Layered(map);
    std::vector<std::string> marks;
    for (const TLayoutBox& box : phases.layout.boxes)
        if (box.kind != TBoxKind::Scenario)
            marks.push_back(box.lines[0].text + " " + std::to_string(box.scenario) + " " + kOutcomeTags[box.outcome] +
                            " column " + std::to_string(box.column));
    EXPECT_EQ(marks, (std::vector<std::string>{"Win 0 V column 0", "Win 1 BV column 1", "Win 1 V column 1",
                                               "Loss 0 TV column 0", "Loss 0 Ls column 0", "Loss 1 TV column 1"}));
    for (const TLayoutArrow& arrow : phases.layout.arrows)
        if (phases.layout.boxes[arrow.to].kind != TBoxKind::Scenario) {
            EXPECT_EQ(phases.layout.boxes[arrow.to].scenario, map.scenarios[arrow.from].number);
            EXPECT_EQ(phases.layout.boxes[arrow.to].outcome, arrow.outcome);
        }
    for (const std::vector<std::size_t>& column : phases.graph.columns)
        for (const std::size_t n : column)
            EXPECT_FALSE(phases.graph.nodes[n].mark) << "node " << n;
    // Laid out, each mark stands past its box's labels, level with the arrows into it,
    // within its box's height; the Loss of both of 0's Ls ways takes a line more.
    const TMapLayout layout = LayOutCampaignMap(map, SevenPixels);
    for (const TLayoutArrow& arrow : layout.arrows) {
        const TLayoutBox& to = layout.boxes[arrow.to];
        if (to.kind == TBoxKind::Scenario)
            continue;
        const TRect& from = layout.boxes[arrow.from].rect;
        ASSERT_EQ(arrow.points.size(), 2u) << arrow.label.text;
        EXPECT_EQ(arrow.points[0].y, arrow.points[1].y) << arrow.label.text;
        EXPECT_EQ(arrow.points[0].x, from.Right()) << arrow.label.text;
        EXPECT_EQ(arrow.points[1].x, to.rect.left) << arrow.label.text;
        EXPECT_GE(to.rect.left, arrow.label.at.x + SevenPixels(arrow.label.text)) << arrow.label.text;
        EXPECT_GE(to.rect.top, from.top) << arrow.label.text;
        EXPECT_LE(to.rect.Bottom(), from.Bottom()) << arrow.label.text;
        EXPECT_FALSE(arrow.back) << arrow.label.text;
    }
    const TLayoutMetrics metrics;
    EXPECT_EQ(layout.boxes[layout.arrows[3].to].rect.height, 2 * metrics.lineHeight + 4);
    EXPECT_EQ(layout.arrows[3].to, layout.arrows[4].to);
}

TEST(CampaignLayout, LeadsALongArrowThroughEveryColumnBetweenItsEnds)
{
    const TCampaignMap map = EveryKindOfArrow();
    const TPhases phases = Layered(map);
    ASSERT_EQ(phases.graph.chains.size(), phases.layout.arrows.size());
    for (std::size_t a = 0; a < phases.graph.chains.size(); ++a) {
        const std::vector<std::size_t>& chain = phases.graph.chains[a];
        const TLayoutArrow& arrow = phases.layout.arrows[a];
        const std::string what = arrow.label.text + " from box " + std::to_string(arrow.from);
        ASSERT_GE(chain.size(), 2u) << what;
        EXPECT_EQ(phases.graph.nodes[chain.front()].box, arrow.from) << what;
        EXPECT_EQ(phases.graph.nodes[chain.back()].box, arrow.to) << what;
        for (std::size_t i = 1; i + 1 < chain.size(); ++i)
            EXPECT_EQ(phases.graph.nodes[chain[i]].kind, TNodeKind::Pass) << what;
        if (phases.layout.boxes[arrow.to].kind != TBoxKind::Scenario) {
            // A mark beside its box.
            EXPECT_EQ(chain.size(), 2u) << what;
            EXPECT_EQ(phases.graph.nodes[chain[1]].column, phases.graph.nodes[chain[0]].column) << what;
            EXPECT_FALSE(arrow.back) << what;
            continue;
        }
        for (std::size_t i = 1; i < chain.size(); ++i) {
            const std::size_t c0 = phases.graph.nodes[chain[i - 1]].column;
            const std::size_t c1 = phases.graph.nodes[chain[i]].column;
            EXPECT_TRUE(c0 + 1 == c1 || c1 + 1 == c0) << what << " piece " << i;
        }
        const std::size_t from = phases.layout.boxes[arrow.from].column;
        const std::size_t to = phases.layout.boxes[arrow.to].column;
        EXPECT_EQ(arrow.back, to <= from) << what;
        // An arrow to its own column turns in the next one.
        const std::size_t expected = to > from ? to - from + 1 : to < from ? from - to + 1 : 3;
        EXPECT_EQ(chain.size(), expected) << what;
    }
    for (std::size_t c = 0; c < phases.graph.columns.size(); ++c)
        for (const std::size_t n : phases.graph.columns[c])
            EXPECT_EQ(phases.graph.nodes[n].column, c);
}

// Two boxes whose flags' set ways lead to boxes standing in the other order than the
// ways that leave beside them, as on published campaigns: 0's TV when set to 2, its BV,
// V and TV when clear to 1; 1's BV when set to 3, its BV when clear, V and TV when clear
// to 5 two columns on, its TV when set to 4. Whichever of 1 and 2 stands above, 0's
// ways cross once or twice, and 1's once or more; sweeps and sifting from one start
// stop at 5.
TCampaignMap FlagsSetBelowClear()
{
    TCampaignMap map = MapOf({Visited(0, 0, {1, 1, 2, L}), Visited(1, 1, {3, 5, 4, L}), Visited(2, 1, {5, 5, 5, L}),
                              Visited(3, 2, {5, 5, 5, L}), Visited(4, 2, {6, 6, 6, L}), Visited(5, 3, {7, 7, 7, L}),
                              Visited(6, 3, {7, 7, 7, L}), Visited(7, 4, {W, W, W, L})});
    const auto branch = [&](std::size_t scenario, std::size_t outcome, std::uint16_t clear) {
        TMapOutcome& way = map.scenarios[scenario].outcomes[outcome];
        way.flag = static_cast<std::uint16_t>(20 + scenario);
        way.alternative = clear;
    };
    branch(0, 2, 1);
    branch(1, 0, 5);
    branch(1, 2, 5);
    return map;
}

TEST(CampaignLayout, OrdersTheColumnsSoThatArrowsCrossNoMoreThanTheGamesOrderForces)
{
    struct TCase {
        const char* what;
        TCampaignMap map;
        std::size_t most;  // where the arrows leave each box in the game's order
    };
    const std::vector<TCase> cases = {
        {"two roads met in the wrong order",
         MapOf({Visited(0, 0, {1, 2, L, L}), Visited(1, 1, {4, 4, 4, L}), Visited(2, 1, {3, 3, 3, L}),
                Visited(3, 2, {W, W, W, L}), Visited(4, 2, {W, W, W, L})}),
         0},
        {// The Ls of 3 and 4 stand below the BV, V and TV into 5, as does the TV of 0 past them.
         "a long arrow past a column of boxes",
         MapOf({Visited(0, 0, {1, 2, 5, L}), Visited(1, 1, {3, 3, 3, L}), Visited(2, 1, {4, 4, 4, L}),
                Visited(3, 2, {5, 5, 5, L}), Visited(4, 2, {5, 5, 5, L}), Visited(5, 3, {W, W, W, L})}),
         4},
        {// 2's ways back to 1 leave it above the V and TV of 0 that come in, crossing
         // only the Ls of 1 that comes in beside those.
         "ways back from a box that others come into",
         MapOf({Visited(0, 0, {1, 2, 2, L}), Visited(1, 1, {3, 3, 3, 2}), Visited(2, 2, {1, 1, 1, L}),
                Visited(3, 2, {W, W, W, L})}),
         3},
        {// The Loss mark of 0's Ls stands below 1, the Ls of 1 coming back into 0 below that.
         "losses that fall back",
         MapOf({Visited(0, 0, {1, 1, 1, L}), Visited(1, 1, {2, 2, 2, 0}), Visited(2, 2, {3, 3, 3, 1}),
                Visited(3, 3, {W, W, W, 2})}),
         1},
        {"flags whose set ways lead below their clear ways", FlagsSetBelowClear(), 3},
    };
    for (const TCase& c : cases) {
        TPhases phases = Layered(c.map);
        OrderColumns(phases.graph);
        EXPECT_LE(CountOrderCrossings(phases.graph), c.most) << c.what;
        // The same campaign gets the same order.
        TPhases again = Layered(c.map);
        OrderColumns(again.graph);
        EXPECT_EQ(again.graph.columns, phases.graph.columns) << c.what;
    }
    TPhases crossed = Layered(cases[0].map);
    EXPECT_GT(CountOrderCrossings(crossed.graph), 0u);
}

// The crossings of the columns' order counted plainly: every two pieces of arrows in
// one gap whose ends lie in opposite orders in both columns. An end's order is its
// node's place, then its rank on the node's side: the arrows that leave a box on a side
// in their order, those that come in all alike, after them on a right side and before
// them on a left side, or the other way where the graph says (so pieces that meet a
// node at one rank never count). An arrow into a mark beside its box has no piece.
std::size_t PairwiseCrossings(const TLayeredMap& graph)
{
    std::vector<std::size_t> place(graph.nodes.size());
    for (const std::vector<std::size_t>& column : graph.columns)
        for (std::size_t i = 0; i < column.size(); ++i)
            place[column[i]] = i;
    // leaving[2n]: the arrows that leave node n on its left, leaving[2n + 1] on its right.
    std::vector<std::size_t> leaving(2 * graph.nodes.size(), 0);
    std::vector<std::size_t> rankLeaving(graph.chains.size());
    const auto toMark = [&](const std::vector<std::size_t>& chain) { return graph.nodes[chain.back()].mark; };
    for (std::size_t a = 0; a < graph.chains.size(); ++a) {
        const std::vector<std::size_t>& chain = graph.chains[a];
        const bool right = graph.nodes[chain[0]].column < graph.nodes[chain[1]].column;
        if (!toMark(chain))
            rankLeaving[a] = leaving[2 * chain[0] + (right ? 1 : 0)]++;
    }
    struct TEnd {
        std::size_t place, rank;
        auto operator<=>(const TEnd&) const = default;
    };
    struct TPiece {
        std::size_t gap;
        TEnd left, right;
    };
    std::vector<TPiece> pieces;
    for (std::size_t a = 0; a < graph.chains.size(); ++a) {
        const std::vector<std::size_t>& chain = graph.chains[a];
        if (toMark(chain))
            continue;
        for (std::size_t i = 1; i < chain.size(); ++i) {
            const std::size_t p = chain[i - 1], q = chain[i];
            const bool rightwards = graph.nodes[p].column < graph.nodes[q].column;
            const std::size_t left = rightwards ? p : q, right = rightwards ? q : p;
            // On the left node the piece meets its right side, on the right node its left.
            const auto rank = [&](std::size_t node, bool rightSide) -> std::size_t {
                const std::size_t side = 2 * node + (rightSide ? 1 : 0);
                const bool above = graph.comesInAbove[side];
                if (i == 1 && node == chain[0])
                    return rankLeaving[a] + (above ? 1 : 0);
                return above ? 0 : leaving[side];
            };
            pieces.push_back(
                {graph.nodes[left].column, {place[left], rank(left, true)}, {place[right], rank(right, false)}});
        }
    }
    std::size_t crossings = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        for (std::size_t j = i + 1; j < pieces.size(); ++j) {
            const TPiece& a = pieces[i];
            const TPiece& b = pieces[j];
            if (a.gap == b.gap && ((a.left < b.left && a.right > b.right) || (a.left > b.left && a.right < b.right)))
                ++crossings;
        }
    return crossings;
}

TEST(CampaignLayout, CountsTheOrdersCrossingsAsEveryPairOfPiecesCountedPlainly)
{
    struct TCase {
        const char* what;
        TCampaignMap map;
    };
    const std::vector<TCase> cases = {
        {"every kind of arrow", EveryKindOfArrow()},
        {"two roads met in the wrong order",
         MapOf({Visited(0, 0, {1, 2, L, L}), Visited(1, 1, {4, 4, 4, L}), Visited(2, 1, {3, 3, 3, L}),
                Visited(3, 2, {W, W, W, L}), Visited(4, 2, {W, W, W, L})})},
        {"a shaped campaign of 12 scenarios", writer::ShapedCampaignMap(11)},
        {"a shaped campaign of 34 scenarios", writer::ShapedCampaignMap(7)},
        {"a shaped campaign of 50 scenarios", writer::ShapedCampaignMap(17, 50)},
    };
    // Each map as first met, with every column turned upside down, with each column's
    // first node moved to its end, and as ordered.
    const auto upsideDown = [](TLayeredMap& graph) {
        for (std::vector<std::size_t>& column : graph.columns)
            std::reverse(column.begin(), column.end());
    };
    const auto firstToEnd = [](TLayeredMap& graph) {
        for (std::vector<std::size_t>& column : graph.columns)
            if (!column.empty())
                std::rotate(column.begin(), column.begin() + 1, column.end());
    };
    const std::vector<std::pair<const char*, std::function<void(TLayeredMap&)>>> orders = {
        {"as first met", [](TLayeredMap&) {}},
        {"upside down", upsideDown},
        {"first to end", firstToEnd},
        {"with every side's arrows that come in turned to the other end",
         [](TLayeredMap& graph) {
             for (std::uint8_t& above : graph.comesInAbove)
                 above ^= 1;
         }},
        {"as ordered", [](TLayeredMap& graph) { OrderColumns(graph); }},
    };
    for (const TCase& c : cases)
        for (const auto& [how, reorder] : orders) {
            TPhases phases = Layered(c.map);
            reorder(phases.graph);
            EXPECT_EQ(CountOrderCrossings(phases.graph), PairwiseCrossings(phases.graph)) << c.what << ", " << how;
        }
    // The plain count sees crossings where there are some.
    TPhases crossed = Layered(cases[1].map);
    EXPECT_GT(PairwiseCrossings(crossed.graph), 0u);
}

TEST(CampaignLayout, SetsAPieceIndexAfterASideIsTurnedAsBuildingItAnewWould)
{
    const std::vector<std::pair<const char*, TCampaignMap>> cases = {
        {"every kind of arrow", EveryKindOfArrow()},
        {"a shaped campaign of 12 scenarios", writer::ShapedCampaignMap(11)},
        {"a shaped campaign of 50 scenarios", writer::ShapedCampaignMap(17, 50)},
    };
    for (const auto& [what, map] : cases) {
        TPhases phases = Layered(map);
        TLayeredMap& graph = phases.graph;
        layout::TPieceIndex index(graph);
        // Each side turned, checked, and left so, then every side turned back.
        for (const bool back : {false, true})
            for (std::size_t side = 0; side < graph.comesInAbove.size(); ++side) {
                graph.comesInAbove[side] ^= 1;
                layout::TurnSide(index, graph, side);
                EXPECT_TRUE(index == layout::TPieceIndex(graph)) << what << ", side " << side << (back ? ", back" : "");
            }
    }
}

TEST(CampaignLayout, PlacesNodesInTheirColumnsOrderWithoutOverlapsAndKeepsARoadLevel)
{
    const TCampaignMap map =
        MapOf({Visited(0, 0, {1, 1, 4, L}), Visited(1, 1, {2, 2, 2, L}), Visited(2, 2, {3, 3, 3, L}),
               Visited(3, 3, {4, 4, 4, L}), Visited(4, 4, {W, W, W, L})});
    TPhases phases = Layered(map);
    OrderColumns(phases.graph);
    PlaceNodes(phases.graph, {}, phases.layout);
    const TLayoutMetrics metrics;
    for (const std::vector<std::size_t>& column : phases.graph.columns)
        for (std::size_t i = 1; i < column.size(); ++i) {
            const TLayerNode& above = phases.graph.nodes[column[i - 1]];
            const TLayerNode& below = phases.graph.nodes[column[i]];
            EXPECT_GE(below.y, above.y + above.height + metrics.channelGap);
        }
    // The TV of scenario 0 to scenario 4 passes three columns at one height.
    const std::vector<std::size_t>& tv = phases.graph.chains[2];
    ASSERT_EQ(tv.size(), 5u);
    for (std::size_t i = 2; i + 1 < tv.size(); ++i)
        EXPECT_EQ(phases.graph.nodes[tv[i]].y, phases.graph.nodes[tv[1]].y);
    // Columns left to right, each box in its column's place.
    for (std::size_t c = 1; c < phases.graph.columns.size(); ++c)
        EXPECT_GT(phases.graph.enter[c], phases.graph.right[c - 1]);
    for (const TLayoutBox& box : phases.layout.boxes) {
        EXPECT_EQ(box.rect.left, box.kind == TBoxKind::Scenario ? phases.graph.left[box.column] : box.rect.left);
        EXPECT_GE(box.rect.left, phases.graph.left[box.column]);
        EXPECT_LE(box.rect.Right(), phases.graph.right[box.column]);
        EXPECT_LE(box.rect.Right(), phases.layout.width);
        EXPECT_LE(box.rect.Bottom(), phases.layout.height);
        EXPECT_GE(box.rect.top, metrics.margin);
    }
}

TEST(CampaignLayout, RoutesEachArrowFromItsBoxsSideToTheOthersAndSlopesOnlyBetweenColumns)
{
    const TCampaignMap map = EveryKindOfArrow();
    const TMapLayout layout = LayOutCampaignMap(map, SevenPixels);
    ASSERT_EQ(layout.arrows.size(), 21u);  // four outcomes each, one of them with two ways
    for (const TLayoutArrow& arrow : layout.arrows) {
        const std::string what = arrow.label.text + " from box " + std::to_string(arrow.from);
        const TRect& from = layout.boxes[arrow.from].rect;
        const TRect& to = layout.boxes[arrow.to].rect;
        ASSERT_GE(arrow.points.size(), 2u) << what;
        const TPoint start = arrow.points.front();
        const TPoint end = arrow.points.back();
        const bool leavesLeft = layout.boxes[arrow.to].column < layout.boxes[arrow.from].column;
        EXPECT_EQ(start.x, leavesLeft ? from.left : from.Right()) << what;
        EXPECT_TRUE(start.y > from.top && start.y < from.Bottom()) << what;
        EXPECT_EQ(end.x, arrow.back ? to.Right() : to.left) << what;
        EXPECT_TRUE(end.y > to.top && end.y < to.Bottom()) << what;
        const TPoint beforeEnd = arrow.points[arrow.points.size() - 2];
        EXPECT_EQ(beforeEnd.y, end.y) << what;  // the head points level into the box
        EXPECT_EQ(beforeEnd.x < end.x, !arrow.back) << what;
        for (std::size_t p = 1; p < arrow.points.size(); ++p) {
            const TPoint a = arrow.points[p - 1];
            const TPoint b = arrow.points[p];
            if (a.y == b.y)
                continue;
            for (const TLayoutBox& box : layout.boxes)
                EXPECT_FALSE(std::min(a.x, b.x) < box.rect.Right() + 1 && std::max(a.x, b.x) > box.rect.left - 1 &&
                             box.column == layout.boxes[arrow.from].column)
                    << what << " slopes beside box " << box.lines[0].text;
        }
    }
}

TEST(CampaignLayout, PutsEachLabelJustAboveWhereItsArrowLeaves)
{
    const TMapLayout layout = LayOutCampaignMap(EveryKindOfArrow(), SevenPixels);
    const TLayoutMetrics metrics;
    for (const TLayoutArrow& arrow : layout.arrows) {
        const TRect& from = layout.boxes[arrow.from].rect;
        const TPoint start = arrow.points.front();
        EXPECT_EQ(arrow.label.at.y, start.y - metrics.lineHeight) << arrow.label.text;
        if (start.x == from.left)
            EXPECT_EQ(arrow.label.at.x + SevenPixels(arrow.label.text), from.left - 4) << arrow.label.text;
        else
            EXPECT_EQ(arrow.label.at.x, from.Right() + 4) << arrow.label.text;
    }
    // The arrows leaving a box's right side are one line apart.
    for (std::size_t box = 0; box < layout.boxes.size(); ++box) {
        std::vector<int> starts;
        for (const TLayoutArrow& arrow : layout.arrows)
            if (arrow.from == box && arrow.points.front().x == layout.boxes[box].rect.Right())
                starts.push_back(arrow.points.front().y);
        std::sort(starts.begin(), starts.end());
        for (std::size_t i = 1; i < starts.size(); ++i)
            EXPECT_GE(starts[i] - starts[i - 1], metrics.lineHeight) << box;
    }
}

TEST(CampaignLayout, WritesEachBoxsNumberTitleAndCapAndCutsATitleTooLong)
{
    const TMapLayout layout = LayOutCampaignMap(EveryKindOfArrow(), SevenPixels);
    EXPECT_TRUE(layout.boxes[0].current);
    EXPECT_EQ(layout.boxes[0].lines[0].text, "2: Harvest Storm");
    EXPECT_EQ(layout.boxes[0].lines[1].text, "cap 102");
    // The box is as wide as its wider line plus 12 pixels of padding: 16 characters make 112, so
    // 124 in all, while the cap line needs only 49.
    EXPECT_EQ(layout.boxes[0].rect.width, SevenPixels("2: Harvest Storm") + 12);
    // 220 less the padding leaves 208 pixels, 29 characters: "1: ", 23 of the title, "...".
    EXPECT_EQ(layout.boxes[3].lines[0].text, "1: " + std::string(23, 'M') + "...");
    // The box shrinks to the text as cut, 203 pixels and the padding, which makes 215 and not the
    // full 220. A 30th character would need 210 pixels, more than the 208 there are.
    EXPECT_EQ(layout.boxes[3].rect.width, 29 * 7 + 12);
    // Compares addresses, so the loop has to take each box by reference; a copy would never equal
    // the first box.
    for (const TLayoutBox& box : layout.boxes)
        EXPECT_EQ(box.current, &box == &layout.boxes[0]);
}

TEST(CampaignLayout, WrapsATitleTooLongOntoASecondLineAtASpaceAndGrowsTheBoxByALine)
{
    struct TCase {
        std::string title;
        std::vector<std::string> lines;  // without the cap's
    };
    // 220 less the padding leaves 208 pixels: 29 characters.
    const std::vector<TCase> cases = {
        {"Harvest Storm", {"1: Harvest Storm"}},
        {"The Tarn Campaign, Chapter Four of Five", {"1: The Tarn Campaign, Chapter", "Four of Five"}},
        {"The Tarn Campaign, Chapter Four", {"1: The Tarn Campaign, Chapter", "Four"}},
        {"Short " + std::string(40, 'M'), {"1: Short", std::string(26, 'M') + "..."}},
        {std::string(40, 'M') + " Hill", {"1: " + std::string(23, 'M') + "..."}},
        {std::string(26, 'M'), {"1: " + std::string(26, 'M')}},
    };
    for (const TCase& c : cases) {
        const TCampaignMap map = MapOf({Visited(1, 0, {W, L, L, L}, c.title)});
        const TMapLayout layout = LayOutCampaignMap(map, SevenPixels);
        const TLayoutBox& box = layout.boxes[0];
        ASSERT_EQ(box.lines.size(), c.lines.size() + 1) << c.title;
        for (std::size_t l = 0; l < c.lines.size(); ++l)
            EXPECT_EQ(box.lines[l].text, c.lines[l]) << c.title;
        EXPECT_EQ(box.lines.back().text, "cap 101");
        const TLayoutMetrics metrics;
        EXPECT_LE(box.rect.width, metrics.maxBoxWidth);
        EXPECT_GE(box.rect.height, 2 * metrics.padding + metrics.lineHeight * static_cast<int>(box.lines.size()));
        for (std::size_t l = 1; l < box.lines.size(); ++l)
            EXPECT_GE(box.lines[l].at.y - box.lines[l - 1].at.y, DejaVuTextLine().pixels);
        EXPECT_LE(box.lines.back().at.y + metrics.lineHeight, box.rect.Bottom());
    }
}

TEST(CampaignLayout, CutsTextsTooWideWithDots)
{
    struct TCase {
        std::string text;
        int width;
        std::string fitted;
    };
    // A text that fits exactly stays whole: 13 characters are 91 pixels. At 90 there is room for
    // 12 characters, nine of the text and three dots. The dots are the least that remains of a
    // text that is cut, even at width 5 where they don't fit, and an empty text gets none.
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
                // The second condition matters when the flag is clear: an arrow that doesn't
                // depend on a flag is not FlagSet either, so the first comparison alone would
                // expect it to be marked as taken.
                EXPECT_EQ(arrow.takenNow, (arrow.way == TArrowWay::FlagSet) == set && arrow.way != TArrowWay::Always)
                    << arrow.label.text;
            }
        EXPECT_EQ(labels,
                  (std::vector<std::string>{"BV 20", "V 21 flag 40 set", "V 21 flag 40 clear", "TV 22", "Ls 23"}));
        // Where the two ways lead doesn't change with the flag's present state; only the takenNow
        // mark moves from one to the other.
        EXPECT_EQ(layout.arrows[1].to, 2u);  // scenario 3
        EXPECT_EQ(layout.arrows[2].to, 3u);  // scenario 1
        EXPECT_EQ(layout.boxes[layout.arrows[4].to].kind, TBoxKind::Loss);
    }
}

TEST(CampaignLayout, PointsEachHeadAlongItsArrowsLastSegment)
{
    struct TCase {
        std::vector<TPoint> points;
        std::vector<TPoint> head;
    };
    const std::vector<TCase> cases = {
        {{{0, 10}, {50, 10}}, {{50, 10}, {42, 6}, {42, 14}}},
        {{{90, 0}, {90, 10}, {50, 10}}, {{50, 10}, {58, 14}, {58, 6}}},
    };
    for (const TCase& c : cases) {
        TLayoutArrow arrow;
        arrow.points = c.points;
        EXPECT_EQ(ArrowHead(arrow), c.head);
    }
}

TEST(CampaignLayout, StandsTheHeadsEnteringASideOfABoxAtLeastTheTallerHeadsHeightApart)
{
    for (const std::uint32_t seed : {101u, 104u, 107u, 110u}) {
        TCampaignMap map = writer::ShapedCampaignMap(seed);
        const TMapLayout layout = LayOutCampaignMap(map, DejaVuTextWidth, MapMetrics());
        // The heads at each side of each box, with their heights (that of a thick
        // arrow's head grows with its stroke).
        std::map<std::pair<std::size_t, bool>, std::vector<std::pair<int, int>>> heads;
        for (const TLayoutArrow& arrow : layout.arrows) {
            const TPoint tip = arrow.points.back();
            const bool left = tip.x == layout.boxes[arrow.to].rect.left;
            const int height = 8 + (arrow.takenNow ? 4 : 0);
            heads[{arrow.to, left}].push_back({tip.y, height});
        }
        for (auto& [side, at] : heads) {
            std::sort(at.begin(), at.end());
            for (std::size_t i = 1; i < at.size(); ++i)
                EXPECT_GE(at[i].first - at[i - 1].first, std::max(at[i].second, at[i - 1].second))
                    << "seed " << seed << ", box " << side.first;
        }
    }
}

TEST(CampaignLayout, KeepsThePicturesRulesOnCampaignsShapedAsPublishedOnes)
{
    // Seeds of the test kit's campaign shapes, with a few of every size.
    for (const std::uint32_t seed : {101u, 102u, 103u, 104u, 105u, 106u, 107u, 108u, 109u, 110u}) {
        const TCampaignMap map = writer::ShapedCampaignMap(seed);
        const TMapLayout layout = LayOutCampaignMap(map, SevenPixels);
        const TLayoutMetrics metrics;
        EXPECT_EQ(testing::BrokenRules(layout, SevenPixels, metrics.lineHeight), std::vector<std::string>{})
            << "seed " << seed;
        // Every side of a box in the game's order, a flag's two ways together.
        EXPECT_EQ(testing::OutOfOrder(layout), std::vector<std::string>{}) << "seed " << seed;
        for (const TLayoutArrow& arrow : layout.arrows) {
            EXPECT_LE(std::max_element(arrow.points.begin(), arrow.points.end(),
                                       [](TPoint a, TPoint b) { return a.x < b.x; })
                          ->x,
                      layout.width);
            for (const TPoint p : arrow.points)
                EXPECT_TRUE(p.y >= 0 && p.y <= layout.height) << "seed " << seed;
        }
        // The same campaign always gets the same picture.
        const TMapLayout again = LayOutCampaignMap(map, SevenPixels);
        for (std::size_t a = 0; a < layout.arrows.size(); ++a)
            EXPECT_EQ(again.arrows[a].points, layout.arrows[a].points) << "seed " << seed;
    }
}

TEST(CampaignLayout, ShapesCampaignsOfEightToFortyScenariosWithFlagsSideRoadsAndFallingBack)
{
    // Counted over all ten seeds together, so no single campaign needs to have each feature. These
    // are the seeds of the test before this one, which shows that its rules were tried on
    // branches, skips and ways back.
    std::size_t flags = 0, skips = 0, fallsBack = 0;
    for (std::uint32_t seed = 101; seed <= 110; ++seed) {
        const writer::TSmallGame game = writer::ShapedCampaignGame(seed);
        const TCampaignMap map = writer::ShapedCampaignMap(seed);
        EXPECT_GE(game.scenarios.size(), 8u);
        EXPECT_LE(game.scenarios.size(), 40u);
        EXPECT_EQ(map.scenarios.size(), game.scenarios.size()) << "every scenario is on a way from the first";
        EXPECT_TRUE(map.fewestToWin.has_value());
        const std::vector<std::size_t> columns = ScenarioColumns(map);
        for (std::size_t i = 0; i < map.scenarios.size(); ++i)
            for (std::size_t k = 0; k < 4; ++k) {
                const TMapOutcome& outcome = map.scenarios[i].outcomes[k];
                flags += outcome.Branches() ? 1 : 0;
                // Has to come before the lookup, as a win or loss marker is no scenario and has no
                // column.
                if (outcome.primary == W || outcome.primary == L)
                    continue;
                const std::size_t to = columns[map.IndexOf(outcome.primary)];
                // Only a BV counts as a skip, and only past the next column: from column 1, column
                // 3 counts and column 2 does not. A loss falls back when it leads to its own
                // column or an earlier one.
                skips += k == 0 && to > columns[i] + 1 ? 1 : 0;
                fallsBack += k == 3 && to <= columns[i] ? 1 : 0;
            }
    }
    EXPECT_GT(flags, 0u);
    EXPECT_GT(skips, 0u);
    EXPECT_GT(fallsBack, 0u);
}

}  // namespace
}  // namespace tarvik
