// The history's chart: from no save to a thousand, never wider than its most, its texts
// apart and inside it, its points inside the plot where their scale puts them, nice
// numbers on both scales, the saves' order numbers along the bottom over their
// scenarios' bands, a marker shape and dashes of each line's own, the SVG a reader
// finds its parts in, the save nearest a place, and its SVG as rsvg-convert reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gamefiles/paths.h"
#include "report/history_chart.h"
#include "report/map_look.h"
#include "report/svg.h"
#include "run/history.h"
#include "testkit/campaign_saves.h"
#include "testkit/picture_rules.h"
#include "testkit/svg_elements.h"
#include "testkit/test_files.h"

namespace tarvik {
namespace {

using namespace tarvik::testing;

// `count` saves whose figures `figures` gives for save k.
THistoryChartData Saves(std::size_t count, const std::function<THistoryPoint(std::int64_t)>& figures,
                        std::string campaign = "STORY.CAM")
{
    THistoryChartData data{std::move(campaign), {}};
    // k runs from 0, while the chart numbers its saves from 1: the figures for k = 0 are those of
    // save 1.
    for (std::size_t k = 0; k < count; ++k)
        data.points.push_back(figures(static_cast<std::int64_t>(k)));
    return data;
}

// Every figure rises with k, so no two saves share a point. The scenario changes every third save
// and starts again after 39: k = 119 gives 39, k = 120 gives 0. For k = 12 the point is scenario
// 4, prestige 1644, army value 3940, killed 213, lost 37.
THistoryPoint Growing(std::int64_t k)
{
    return {static_cast<std::uint16_t>(k / 3 % 40), 1200 + 37 * k, 2500 + 120 * k, 9 + 17 * k, 1 + 3 * k};
}

struct TCase {
    const char* name;
    THistoryChartData data;
};

// The layout test, the scale test and the rendering test all walk this list, so a case added here
// is held to the rules of all three.
std::vector<TCase> Cases()
{
    return {
        {"no save", Saves(0, Growing, "")},
        {"one save", Saves(1, Growing)},
        {"twelve saves", Saves(12, Growing)},
        {"a hundred saves", Saves(100, Growing)},
        {"a hundred and one saves", Saves(101, Growing)},
        {"a thousand saves", Saves(1000, Growing)},
        {"negative kills and losses", Saves(12,
                                            [](std::int64_t k) {
                                                // Killed falls below zero from k = 5, where 40 - 45
                                                // is -5, and ends at -59. Lost is never above zero,
                                                // so the right scale has to reach below its zero
                                                // line.
                                                return THistoryPoint{1, 900 - 10 * k, 0, 40 - 9 * k, -3 * k};
                                            })},
        {"every figure 0", Saves(5, [](std::int64_t) { return THistoryPoint{}; })},
        {"the widest figures",
         Saves(30,
               [](std::int64_t k) {
                   // Killed swings between the two ends of a 32-bit integer, so the right scale
                   // spans more than 32 bits can hold. The lowest value is written as a
                   // subtraction because its digits alone do not fit an int.
                   return THistoryPoint{65535, 65535, 2147483647 - k, k % 2 == 0 ? 2147483647 : -2147483647 - 1, -k};
               })},
        {"a thousand saves of wide numbers, each its own scenario",
         Saves(1000,
               [](std::int64_t k) {
                   // The highest scenario is 60999, still inside 16 bits. Each band is one save
                   // wide and its number has five digits, the hardest case for keeping the bands'
                   // texts apart.
                   return THistoryPoint{static_cast<std::uint16_t>(60000 + k), k, k, k, k};
               })},
        {"a campaign's name longer than the widest chart", Saves(3, Growing, std::string(400, 'W') + ".CAM")},
    };
}

// How the saved SVG measures its texts, and a window's larger font.
struct TFont {
    const char* name;
    TMeasureText measure;
    TTextLine line;
};

// The second font counts 11 pixels a byte and 3 more a text, so widths do not simply add up: a
// layout that sums the widths of parts instead of measuring the whole text would go wrong with it.
std::vector<TFont> Fonts()
{
    return {{"DejaVu Sans", DejaVuTextWidth, DejaVuTextLine()},
            {"a larger font", [](std::string_view text) { return static_cast<int>(text.size()) * 11 + 3; }, {17, 17}}};
}

// The first attribute of that name wins. A missing one gives a value that starts with a control
// character, so that it can be told from an attribute that is there but empty; Has rests on this
// difference.
std::string DataOf(const TDataAttributes& data, std::string_view name)
{
    for (const TDataAttribute& attribute : data)
        if (attribute.name == name)
            return attribute.value;
    return "\x01none";
}

bool Has(const TDataAttributes& data, std::string_view name)
{
    return DataOf(data, name) != "\x01none";
}

// Works for each kind of item because each has a `data` member. The return type is spelled out so
// that the visitor hands back a reference into the item and no copy; it is good for as long as the
// item lives.
const TDataAttributes& DataOfItem(const TDrawnItem& item)
{
    return std::visit([](const auto& part) -> const TDataAttributes& { return part.data; }, item);
}

// Markers carry the same series name as their line, so the type has to be checked as well as the
// name. Gives null when no line matches, as for a chart without saves, and callers check for that
// before they use the result.
const TDrawnLine* SeriesLine(const TDrawing& drawing, std::string_view series)
{
    for (const TDrawnItem& item : drawing.items)
        if (const auto* line = std::get_if<TDrawnLine>(&item);
            line != nullptr && DataOf(line->data, "series") == series)
            return line;
    return nullptr;
}

// The texts come in the order in which they were drawn, which the tests of tick and label order
// depend on. The pointers lead into the drawing, so it must outlive them and keep its items
// unchanged.
std::vector<const TDrawnText*> AxisTexts(const TDrawing& drawing, std::string_view axis)
{
    std::vector<const TDrawnText*> texts;
    for (const TDrawnItem& item : drawing.items)
        if (const auto* text = std::get_if<TDrawnText>(&item); text != nullptr && DataOf(text->data, "axis") == axis)
            texts.push_back(text);
    return texts;
}

// Keeps the drawing's order, so front() and back() are the scale's ends only if the chart draws
// its ticks from the lowest up. A label that does not start with a number makes std::stoll throw
// and fails the test.
std::vector<std::int64_t> TickFigures(const TDrawing& drawing, std::string_view axis)
{
    std::vector<std::int64_t> figures;
    for (const TDrawnText* text : AxisTexts(drawing, axis))
        figures.push_back(std::stoll(text->text));
    return figures;
}

// The index follows kHistorySeriesNames: 0 and 1 are the left scale's figures, 2 and 3 the right
// scale's. It must stay below 4, since the array is read without a check.
std::int64_t Figure(const THistoryPoint& point, std::size_t line)
{
    return std::array<std::int64_t, 4>{point.prestige, point.armyValue, point.killed, point.lost}[line];
}

// Whether `step` is 1, 2 or 5 times a power of ten.
bool Nice(std::int64_t step)
{
    // Strips the trailing zeros: 200 comes down to 2 and is nice, 250 to 25 and is not. The step
    // must not be 0, for which this loop would never end.
    while (step % 10 == 0)
        step /= 10;
    return step == 1 || step == 2 || step == 5;
}

// The saves that have their markers, of each series, from 1.
std::map<std::string, std::vector<int>> MarkedSaves(const TDrawing& drawing)
{
    std::map<std::string, std::vector<int>> marked;
    for (const TDrawnItem& item : drawing.items) {
        const TDataAttributes& data = DataOfItem(item);
        if (Has(data, "save"))
            marked[DataOf(data, "series")].push_back(std::stoi(DataOf(data, "save")));
    }
    // Sorted so that the lists can be compared with an expected one whatever order the markers
    // were drawn in. A save marked twice stays in twice and so still fails the comparison.
    for (auto& [series, saves] : marked)
        std::sort(saves.begin(), saves.end());
    return marked;
}

// Checks each case in both fonts in three passes: the texts against the picture's edges, each
// line's points against the scale read back from the tick labels, then each marker against the
// point it belongs to. The expected heights come from the labels a reader sees, so a scale drawn
// with wrong numbers fails too.
TEST(HistoryChart, KeepsItsTextsApartAndInsideAndItsPointsInThePlotWhereTheirScalePutsThem)
{
    for (const TFont& font : Fonts())
        for (const TCase& c : Cases()) {
            SCOPED_TRACE(std::string(c.name) + " in " + font.name);
            const THistoryChart chart =
                LayOutHistoryChart(c.data, font.measure, font.line, HistoryChartWidth(c.data, font.measure, font.line));
            const TDrawing& drawing = chart.drawing;
            EXPECT_EQ(OverlappingTexts(drawing), std::vector<std::string>{});
            EXPECT_LE(drawing.width, kHistoryChartMostWidth);
            for (const TDrawnItem& item : drawing.items)
                if (const auto* text = std::get_if<TDrawnText>(&item)) {
                    EXPECT_GE(text->x, 0) << text->text;
                    EXPECT_LE(text->x + text->width, drawing.width) << text->text;
                    EXPECT_GE(text->baseline - text->size, 0) << text->text;
                    // A third of the size is allowed below the baseline for letters that reach
                    // under it.
                    EXPECT_LE(text->baseline + text->size / 3, drawing.height) << text->text;
                    // The width stored with a text has to be the one this font measures, since the
                    // checks of edges and overlaps rest on it.
                    EXPECT_EQ(text->width, font.measure(text->text));
                }

            const TRect plot = chart.plot;
            const std::size_t saves = c.data.points.size();
            ASSERT_EQ(chart.saveX.size(), saves);
            for (std::size_t l = 0; l < kHistorySeriesNames.size(); ++l) {
                const TDrawnLine* line = SeriesLine(drawing, kHistorySeriesNames[l]);
                if (saves == 0) {
                    EXPECT_EQ(line, nullptr) << "no save, no line";
                    continue;
                }
                ASSERT_NE(line, nullptr) << kHistorySeriesNames[l];
                ASSERT_EQ(line->points.size(), saves) << "one point a save, also for one save";
                // The first two series are read on the left scale, the other two on the right.
                const std::vector<std::int64_t> ticks = TickFigures(drawing, l < 2 ? "left" : "right");
                ASSERT_GE(ticks.size(), 2u);
                // The lowest tick stands for the plot's bottom and the highest for its top; the
                // expected height of a point is interpolated between them.
                const double low = ticks.front(), high = ticks.back();
                // Start values that also pass with a single save, for which no step is ever
                // measured: the least stays the plot's width and the most stays 0.
                int leastStep = plot.width, mostStep = 0;
                for (std::size_t k = 0; k < saves; ++k) {
                    const TPoint p = line->points[k];
                    EXPECT_EQ(p.x, chart.saveX[k]);
                    // Strictly inside at the left and right, but a point may lie on the top or
                    // bottom edge, where a figure equal to the last or first tick belongs.
                    EXPECT_TRUE(p.x > plot.left && p.x < plot.Right() && p.y >= plot.top && p.y <= plot.Bottom())
                        << "save " << k << " at " << p.x << "," << p.y;
                    const double figure = static_cast<double>(Figure(c.data.points[k], l));
                    // With ticks from 0 to 250 and a plot 300 high, a figure of 100 lies 100 / 250
                    // * 300 = 120 above the bottom. y grows downwards, hence the subtraction. The
                    // pixel of tolerance below is for rounding to whole pixels.
                    const double y = plot.Bottom() - (figure - low) / (high - low) * plot.height;
                    EXPECT_LE(std::abs(p.y - y), 1.0) << "save " << k << ": " << figure;
                    if (k > 0) {
                        leastStep = std::min(leastStep, p.x - line->points[k - 1].x);
                        mostStep = std::max(mostStep, p.x - line->points[k - 1].x);
                    }
                }
                EXPECT_GE(leastStep, 1);
                // Whole pixels cannot split every width evenly, so neighbouring gaps may differ by
                // one pixel but by no more.
                EXPECT_LE(mostStep - leastStep, 1) << "evenly spaced";
            }
            // Markers sit on their saves' places in the plot.
            for (const TDrawnItem& item : drawing.items) {
                const TDataAttributes& data = DataOfItem(item);
                if (!Has(data, "save"))
                    continue;
                // The attribute counts from 1. A value of 0 would turn into a huge index here,
                // which the next check catches before it is used.
                const std::size_t k = static_cast<std::size_t>(std::stoi(DataOf(data, "save")) - 1);
                ASSERT_LT(k, saves);
                // An unknown series name gives the size of the list as its index, which the check
                // below refuses.
                const auto series = static_cast<std::size_t>(
                    std::find(kHistorySeriesNames.begin(), kHistorySeriesNames.end(), DataOf(data, "series")) -
                    kHistorySeriesNames.begin());
                ASSERT_LT(series, kHistorySeriesNames.size());
                const TPoint at = SeriesLine(drawing, kHistorySeriesNames[series])->points[k];
                // Two opposite corners are enough for a rectangle. An item of any other kind that
                // claims a save leaves the list empty and fails.
                std::vector<TPoint> corners;
                if (const auto* rect = std::get_if<TDrawnRect>(&item))
                    corners = {{rect->rect.left, rect->rect.top}, {rect->rect.Right(), rect->rect.Bottom()}};
                else if (const auto* polygon = std::get_if<TDrawnPolygon>(&item))
                    corners = polygon->points;
                ASSERT_FALSE(corners.empty()) << "a marker is a rectangle or a polygon";
                // Measured along each axis separately: no corner may be more than 5 pixels from
                // the point sideways or up and down.
                for (const TPoint corner : corners)
                    EXPECT_LE(std::max(std::abs(corner.x - at.x), std::abs(corner.y - at.y)), 5);
            }
            // DrawHistoryChart has to give the same picture as asking for the chart's own width
            // and then laying it out at that width, as done above.
            const TDrawing again = DrawHistoryChart(c.data, font.measure, font.line);
            EXPECT_EQ(DrawingAsSvg(again), DrawingAsSvg(drawing)) << "the saved chart is the one at its own width";
        }
}

TEST(HistoryChart, LabelsBothScalesWithNiceNumbersFromZeroOrBelowTheLeastFigure)
{
    struct TScaleCase {
        const char* name;
        THistoryChartData data;
        std::vector<std::int64_t> left, right;  // empty: only the rules below
    };
    // Puts a save of zeros before the save with the given figures, so that a case is a line from
    // zero to its figures and its ticks follow from four numbers.
    const auto pair = [](std::int64_t prestige, std::int64_t army, std::int64_t killed, std::int64_t lost) {
        return THistoryChartData{"S.CAM",
                                 {THistoryPoint{0, 0, 0, 0, 0}, THistoryPoint{1, prestige, army, killed, lost}}};
    };
    // Both scales have the same number of ticks. In the second case the right one needs seven,
    // from -40 to 20, so the left one runs on to 1200 although its figures end at 1000. With
    // figures of 0 a scale still gets five ticks, in steps of 1.
    std::vector<TScaleCase> cases = {
        {"a campaign's story",
         pair(3140, 4600, 214, 40),
         {0, 1000, 2000, 3000, 4000, 5000},
         {0, 50, 100, 150, 200, 250}},
        {"kills below zero",
         pair(1000, 0, -35, 12),
         {0, 200, 400, 600, 800, 1000, 1200},
         {-40, -30, -20, -10, 0, 10, 20}},
        {"every figure 0", pair(0, 0, 0, 0), {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}},
        {"small figures", pair(7, 3, 1, 0), {0, 2, 4, 6, 8}, {0, 1, 2, 3, 4}},
    };
    // The shared cases come without expected ticks, so they are held to the general rules below
    // and not to exact numbers.
    for (const TCase& c : Cases())
        cases.push_back({c.name, c.data, {}, {}});
    for (const TScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TDrawing drawing = DrawHistoryChart(c.data, DejaVuTextWidth, DejaVuTextLine());
        const std::vector<std::int64_t> left = TickFigures(drawing, "left");
        const std::vector<std::int64_t> right = TickFigures(drawing, "right");
        if (!c.left.empty()) {
            EXPECT_EQ(left, c.left);
        }
        if (!c.right.empty()) {
            EXPECT_EQ(right, c.right);
        }
        // Without saves there are no scales, and the rules below would read ticks that do not
        // exist.
        if (c.data.points.empty()) {
            EXPECT_TRUE(left.empty() && right.empty());
            continue;
        }
        EXPECT_EQ(left.size(), right.size()) << "the scales share the grid";
        EXPECT_GE(left.size(), 5u);
        EXPECT_LE(left.size(), 7u);
        // Each scale is paired with the two series read on it, as Figure counts them.
        for (const auto& [ticks, lines] :
             {std::pair{left, std::array<std::size_t, 2>{0, 1}}, std::pair{right, std::array<std::size_t, 2>{2, 3}}}) {
            const std::int64_t step = ticks[1] - ticks[0];
            EXPECT_TRUE(step > 0 && Nice(step)) << step;
            for (std::size_t k = 1; k < ticks.size(); ++k)
                EXPECT_EQ(ticks[k] - ticks[k - 1], step);
            // The first tick is a multiple of the step, so zero always falls on a tick and never
            // between two.
            EXPECT_EQ(ticks[0] % step, 0);
            // Both start from 0, so a scale must hold zero even when its figures are all above or
            // all below it.
            std::int64_t least = 0, most = 0;
            for (const THistoryPoint& point : c.data.points)
                for (const std::size_t l : lines) {
                    least = std::min(least, Figure(point, l));
                    most = std::max(most, Figure(point, l));
                }
            EXPECT_LE(ticks.front(), least);
            // With a least figure of -35 and a step of 10, the first tick must lie above -45 and
            // not above -35, which leaves -40. At the top there is no such limit, since a scale
            // may get empty steps there to share the other's grid.
            EXPECT_GT(ticks.front(), least - step) << "no empty step below";
            EXPECT_GE(ticks.back(), most);
        }
    }
}

// The saves' order numbers along the bottom, and which saves have markers: every save
// while they stand 8 pixels apart, else the numbered ones.
TEST(HistoryChart, NumbersTheSavesFromOneInNiceStepsAndMarksEverySaveWhileTheyStandApart)
{
    struct TLabelCase {
        std::size_t saves;
        int width;         // 0: the chart's own
        std::size_t step;  // 0: more than 1, nice
        bool everySave;    // every save has its markers
    };
    // The first ten rows take the chart's own width, the others ask for one. At their own width
    // 150 saves still have all their markers and 266 do not; 12 saves lose some when squeezed into
    // 400 pixels. The last row asks for more than the widest chart.
    const std::vector<TLabelCase> cases = {
        {1, 0, 1, true},     {2, 0, 1, true},      {12, 0, 1, true},     {40, 0, 1, true},       {100, 0, 0, true},
        {101, 0, 0, true},   {150, 0, 0, true},    {266, 0, 0, false},   {500, 0, 0, false},     {1000, 0, 0, false},
        {12, 400, 0, false}, {100, 1000, 0, true}, {100, 700, 0, false}, {1000, 1600, 0, false}, {3, 5000, 1, true},
    };
    for (const TLabelCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.saves) + " saves at " + std::to_string(c.width));
        const THistoryChartData data = Saves(c.saves, Growing);
        const int width = c.width != 0 ? c.width : HistoryChartWidth(data, DejaVuTextWidth, DejaVuTextLine());
        const THistoryChart chart = LayOutHistoryChart(data, DejaVuTextWidth, DejaVuTextLine(), width);
        EXPECT_LE(chart.drawing.width, kHistoryChartMostWidth);
        // Below 600 pixels the chart may come out wider than asked, because its scales and texts
        // need a least width. From 600 on it has to be the width asked for, cut at the most.
        if (c.width >= 600) {
            EXPECT_EQ(chart.drawing.width, std::min(c.width, kHistoryChartMostWidth)) << "the width asked for";
        }
        const std::vector<const TDrawnText*> labels = AxisTexts(chart.drawing, "bottom");
        ASSERT_FALSE(labels.empty());
        // The labels start at 1, so the second one gives the step: a label of 21 means steps of
        // 20. With a single label there is no second to read, and the step counts as 1.
        const std::size_t step = labels.size() == 1 ? 1 : std::stoul(labels[1]->text) - 1;
        if (c.step != 0)
            EXPECT_EQ(step, c.step);
        else
            EXPECT_TRUE(Nice(static_cast<std::int64_t>(step))) << step;
        // The number of saves divided by the step, rounded up: 101 saves in steps of 10 need 11
        // labels, 1 to 101, while 100 saves need 10, ending at 91.
        EXPECT_EQ(labels.size(), (c.saves + step - 1) / step) << "up to the last save";
        std::vector<int> numbered;
        for (std::size_t k = 0; k < labels.size(); ++k) {
            EXPECT_EQ(labels[k]->text, std::to_string(1 + k * step)) << "in document order";
            EXPECT_GT(labels[k]->baseline - labels[k]->size, chart.plot.Bottom()) << "under the plot";
            // The label's middle lies under its save, within the pixel that halving an odd width
            // can lose.
            EXPECT_LE(std::abs(labels[k]->x + labels[k]->width / 2 - chart.saveX[k * step]), 1);
            if (k > 0) {
                EXPECT_GT(labels[k]->x, labels[k - 1]->x + labels[k - 1]->width);
            }
            numbered.push_back(static_cast<int>(1 + k * step));
        }
        std::vector<int> every(c.saves);
        for (std::size_t k = 0; k < c.saves; ++k)
            every[k] = static_cast<int>(k + 1);
        const std::map<std::string, std::vector<int>> marked = MarkedSaves(chart.drawing);
        ASSERT_EQ(marked.size(), 4u);
        // Equal lists, so a marker too many fails as much as a missing one: when not every save is
        // marked, exactly the numbered ones are.
        for (const auto& [series, saves] : marked)
            EXPECT_EQ(saves, c.everySave ? every : numbered) << series;
        // The spacing needs a second save to be measured.
        if (c.everySave && c.saves > 1) {
            EXPECT_GE(chart.saveX[1] - chart.saveX[0], kHistoryMarkedSpacing);
        }
    }
}

TEST(HistoryChart, BandsEachRunOfOneScenariosSavesAlternatelyAndNumbersTheWideOnes)
{
    // Scenario 4 comes back after 5 and must get a band of its own, since bands follow runs of
    // saves and not scenario numbers. Scenario 12 has a single save.
    std::vector<std::uint16_t> scenarios = {4, 4, 4, 5, 5, 4, 7, 7, 7, 7, 7, 7, 12};
    // Adds 300 saves of scenario 9 to the 13 listed, so the last run is far wider than the others.
    scenarios.resize(313, 9);
    THistoryChartData data{"B.CAM", {}};
    for (const std::uint16_t scenario : scenarios)
        data.points.push_back({scenario, 10, 20, 1, 2});
    struct TWidthCase {
        int width;
        std::vector<std::string> labelled;
    };
    // With 313 saves, the six of scenario 7 get about 30 pixels at most in a chart 1600 wide, and
    // about 11 in one of 560. So 7 loses its number in the narrow chart, while 9 with its 300
    // saves keeps it in both.
    for (const TWidthCase& c : {TWidthCase{1600, {"7", "9"}}, TWidthCase{560, {"9"}}}) {
        SCOPED_TRACE(c.width);
        const THistoryChart chart = LayOutHistoryChart(data, DejaVuTextWidth, DejaVuTextLine(), c.width);
        std::vector<const TDrawnRect*> bands;
        for (const TDrawnItem& item : chart.drawing.items)
            if (const auto* rect = std::get_if<TDrawnRect>(&item); rect != nullptr && Has(rect->data, "scenario"))
                bands.push_back(rect);
        ASSERT_EQ(bands.size(), 6u);
        const std::vector<std::string> expected = {"4", "5", "4", "7", "12", "9"};
        // Each run goes from its first save up to, but not including, its end: scenario 7 has the
        // saves 6 to 11.
        const std::vector<std::size_t> firsts = {0, 3, 5, 6, 12, 13}, ends = {3, 5, 6, 12, 13, 313};
        std::vector<std::string> labelled;
        for (std::size_t b = 0; b < bands.size(); ++b) {
            EXPECT_EQ(DataOf(bands[b]->data, "scenario"), expected[b]);
            const TRect band = bands[b]->rect;
            // A band reaches at least from its first save's place to its last one's. How far it
            // goes beyond them is settled by the check that neighbours touch.
            EXPECT_LE(band.left, chart.saveX[firsts[b]]);
            EXPECT_GE(band.Right(), chart.saveX[ends[b] - 1]);
            EXPECT_LE(band.top, chart.plot.top);
            EXPECT_EQ(band.Bottom(), chart.plot.Bottom());
            if (b > 0) {
                EXPECT_EQ(band.left, bands[b - 1]->rect.Right()) << "side by side";
                EXPECT_NE(bands[b]->style.fill, bands[b - 1]->style.fill) << "alternately shaded";
            }
            // The same digits may also stand on a scale or among the order numbers, so a text
            // counts as the band's label only if it lies within the band's sides and above the
            // plot.
            for (const TDrawnItem& item : chart.drawing.items)
                if (const auto* text = std::get_if<TDrawnText>(&item);
                    text != nullptr && text->text == expected[b] && text->x >= band.left &&
                    text->x + text->width <= band.Right() && text->baseline < chart.plot.top)
                    labelled.push_back(text->text);
        }
        EXPECT_EQ(labelled, c.labelled);
    }
}

// The parts of an SVG inside its legend, and those outside.
std::pair<std::vector<TSvgElement>, std::vector<TSvgElement>> SplitAtLegend(const std::string& svg)
{
    // Looks for the group's start tag letter for letter and takes the first end tag after it, so
    // the legend must hold no group of its own. If either is missing, both lists come back empty.
    const std::size_t start = svg.find("<g data-legend=\"\">");
    const std::size_t end = svg.find("</g>", start);
    if (start == std::string::npos || end == std::string::npos)
        return {};
    std::vector<TSvgElement> outside = ElementsOf(svg.substr(0, start) + svg.substr(end));
    return {ElementsOf(svg.substr(start, end - start)), outside};
}

// Takes a colour as # and six hexadecimal digits. Each channel is brought from 0..255 to 0..1,
// freed of its sRGB curve and weighted; the weights add up to 1, so white gives 1 and black 0.
double Luminance(const std::string& hex)
{
    double sum = 0;
    const std::array<double, 3> weights = {0.2126, 0.7152, 0.0722};
    for (std::size_t c = 0; c < 3; ++c) {
        const double value = std::stoi(hex.substr(1 + 2 * c, 2), nullptr, 16) / 255.0;
        sum += weights[c] * (value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4));
    }
    return sum;
}

// The lighter colour goes on top, so the order of the two does not matter. Black against white
// gives 1.05 / 0.05 = 21, two equal colours give 1.
double Contrast(const std::string& a, const std::string& b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Reads the saved text back as a program would, by element names and data attributes, without
// using the drawing it was made from. The legend is taken out first, because its samples look like
// lines and markers but must not count as data.
TEST(HistoryChart, WritesAnSvgWhosePartsAReaderFinds)
{
    // Each scale's numbers take the colour of the first of its two series: prestige on the left,
    // killed on the right.
    const std::string prestigeColour = "#0072b2", killedColour = "#008e7a";
    for (const std::size_t saves : {0u, 1u, 2u, 12u, 100u, 101u, 500u, 1000u}) {
        SCOPED_TRACE(std::to_string(saves) + " saves");
        const std::string svg = DrawingAsSvg(
            DrawHistoryChart(Saves(saves, Growing, saves == 0 ? "" : "S.CAM"), DejaVuTextWidth, DejaVuTextLine()));
        const std::vector<TSvgElement> elements = ElementsOf(svg);
        ASSERT_GE(elements.size(), 2u);
        const TSvgElement& root = elements[0];
        EXPECT_LE(root.Number("width"), kHistoryChartMostWidth);
        EXPECT_EQ(elements[1].name, "rect");
        // The whole set of attributes is compared, so an opacity or an outline added to the
        // background would fail here.
        EXPECT_EQ(elements[1].attributes, (std::map<std::string, std::string>{{"x", "0"},
                                                                              {"y", "0"},
                                                                              {"width", root.attributes.at("width")},
                                                                              {"height", root.attributes.at("height")},
                                                                              {"fill", "#ffffff"}}))
            << "the background first";
        EXPECT_EQ(std::count_if(elements.begin(), elements.end(),
                                [](const TSvgElement& e) {
                                    return e.name == "g" && e.attributes.count("data-legend");
                                }),
                  1);
        const auto [legend, outside] = SplitAtLegend(svg);
        std::vector<std::string> legendTexts;
        for (const TSvgElement& element : legend) {
            EXPECT_EQ(element.attributes.count("data-series"), 0u) << "not in the legend";
            EXPECT_EQ(element.attributes.count("data-save"), 0u);
            if (element.name == "text")
                legendTexts.push_back(element.text);
        }
        EXPECT_EQ(legendTexts, (std::vector<std::string>{"Prestige", "Army value", "Killed", "Lost"}));

        std::map<std::string, std::size_t> points;
        std::map<std::string, std::set<int>> marked;
        std::map<std::string, std::string> lineColour;
        std::vector<std::string> fills;  // of the plot and its bands
        for (const TSvgElement& element : outside) {
            const auto& a = element.attributes;
            if (a.count("data-axis") > 0) {
                EXPECT_EQ(element.name, "text") << "tick labels only";
                const std::string axis = a.at("data-axis");
                EXPECT_TRUE(axis == "left" || axis == "right" || axis == "bottom") << axis;
                // Scales may show negative figures and so allow a minus sign; order numbers may
                // not.
                EXPECT_EQ(element.text.find_first_not_of(axis == "bottom" ? "0123456789" : "-0123456789"),
                          std::string::npos)
                    << element.text;
                if (axis != "bottom") {
                    EXPECT_EQ(a.at("fill"), axis == "left" ? prestigeColour : killedColour);
                }
            }
            if (a.count("data-scenario") > 0) {
                EXPECT_EQ(element.name, "rect");
                fills.push_back(a.at("fill"));
            }
            // An element that names a save without naming its series would be of no use to a
            // reader, so the save's number is not allowed on its own.
            if (a.count("data-series") == 0) {
                EXPECT_EQ(a.count("data-save"), 0u);
                continue;
            }
            const std::string series = a.at("data-series");
            EXPECT_NE(std::find(kHistorySeriesNames.begin(), kHistorySeriesNames.end(), series),
                      kHistorySeriesNames.end())
                << series;
            if (element.name == "polyline") {
                EXPECT_EQ(a.count("data-save"), 0u);
                EXPECT_EQ(points.count(series), 0u) << "one line a series";
                points[series] = PointsOf(element).size();
                lineColour[series] = a.at("stroke");
            } else {
                // Whatever carries a series name and is not its line has to be a marker, and a
                // marker must tell its save.
                ASSERT_EQ(a.count("data-save"), 1u) << element.name;
                const int save = std::stoi(a.at("data-save"));
                EXPECT_TRUE(save >= 1 && save <= static_cast<int>(saves)) << save;
                // The insertion reports false for a save that this series already has, which shows
                // a second marker for it.
                EXPECT_TRUE(marked[series].insert(save).second) << "one marker a save and series";
            }
        }
        // A chart without saves says so in a text and has no lines, so the counts below do not
        // apply to it.
        if (saves == 0) {
            EXPECT_TRUE(points.empty());
            EXPECT_NE(svg.find(">No save was read</text>"), std::string::npos);
            continue;
        }
        ASSERT_EQ(points.size(), 4u);
        for (const auto& [series, count] : points)
            EXPECT_EQ(count, saves) << series;
        EXPECT_EQ(marked.size(), 4u);
        if (saves <= 100) {
            for (const auto& [series, saved] : marked)
                EXPECT_EQ(saved.size(), saves) << series << ": every save up to a hundred";
        }
        // Without this a chart with no bands would pass the contrast check below with nothing
        // compared.
        ASSERT_FALSE(fills.empty());
        for (const auto& [series, colour] : lineColour)
            for (const std::string& fill : fills)
                EXPECT_GE(Contrast(colour, fill), 3.0) << series << " on " << fill;
    }
}

// The rules a reader counts on, for every number of saves up to a thousand.
TEST(HistoryChart, KeepsItsRulesForEveryNumberOfSavesUpToAThousand)
{
    // The checks in this loop end the test at the first number of saves that breaks a rule, so one
    // fault does not report itself a thousand times.
    for (std::size_t saves = 1; saves <= 1000; ++saves) {
        const TDrawing drawing = DrawHistoryChart(Saves(saves, Growing), DejaVuTextWidth, DejaVuTextLine());
        ASSERT_LE(drawing.width, kHistoryChartMostWidth) << saves;
        std::size_t lines = 0, markers = 0;
        std::vector<int> numbers;
        for (const TDrawnItem& item : drawing.items) {
            const TDataAttributes& data = DataOfItem(item);
            if (const auto* line = std::get_if<TDrawnLine>(&item); line != nullptr && Has(data, "series")) {
                ++lines;
                ASSERT_EQ(line->points.size(), saves);
            }
            markers += Has(data, "save") ? 1 : 0;
            if (const auto* text = std::get_if<TDrawnText>(&item); text != nullptr && DataOf(data, "axis") == "bottom")
                numbers.push_back(std::stoi(text->text));
        }
        ASSERT_EQ(lines, 4u) << saves;
        ASSERT_FALSE(numbers.empty()) << saves;
        ASSERT_EQ(numbers[0], 1) << saves;
        // Taken from the first two labels and then required of all of them; a single label counts
        // as a step of 1.
        const int step = numbers.size() > 1 ? numbers[1] - numbers[0] : 1;
        ASSERT_TRUE(Nice(step)) << saves;
        for (std::size_t k = 0; k < numbers.size(); ++k)
            ASSERT_EQ(numbers[k], 1 + static_cast<int>(k) * step) << saves;
        // One more label would lie beyond the last save. With 1000 saves in steps of 50 the last
        // label is 951, and 951 + 50 = 1001 is past the end.
        ASSERT_GT(numbers.back() + step, static_cast<int>(saves)) << saves << ": up to the last save";
        // Up to a hundred saves each has one marker in each of the four series. Above that their
        // number depends on the room, but the numbered saves keep theirs.
        if (saves <= 100) {
            ASSERT_EQ(markers, 4 * saves) << saves;
        } else {
            ASSERT_GE(markers, 4 * numbers.size()) << saves;
        }
    }
}

// Each line's look in the plot: its own colour, dashes and marker shape, the same in
// the legend.
TEST(HistoryChart, GivesEachLineItsOwnDashesAndMarkerAndShowsTheSameInTheLegend)
{
    const TDrawing drawing = DrawHistoryChart(Saves(12, Growing), DejaVuTextWidth, DejaVuTextLine());
    // The legend is the drawing's one group, and its items are those from first up to, but not
    // including, end.
    ASSERT_EQ(drawing.groups.size(), 1u);
    const TDrawnGroup& legend = drawing.groups[0];
    // Of each series in order: a marker's kind (a rectangle's corner, or a polygon's
    // corners), the line's dashes, its colour.
    struct TLook {
        // 0 is a rectangle with square corners, 1 a rectangle with rounded ones, and from 3 on the
        // number is a polygon's corner count. -1 means that no marker was found.
        int shape = -1;
        std::array<std::uint8_t, 4> dashes{};
        bool dashed = false;
        TColour colour;
        bool operator==(const TLook&) const = default;
    };
    const auto shapeOf = [](const TDrawnItem& item) {
        if (const auto* rect = std::get_if<TDrawnRect>(&item))
            return rect->corner > 0 ? 1 : 0;
        // std::get throws for an item that is neither a rectangle nor a polygon, so a marker of a
        // new kind fails the test until it gets a number here.
        return static_cast<int>(std::get<TDrawnPolygon>(item).points.size());
    };
    std::array<TLook, 4> plotted, shown;
    for (std::size_t l = 0; l < 4; ++l) {
        const TDrawnLine* line = SeriesLine(drawing, kHistorySeriesNames[l]);
        ASSERT_NE(line, nullptr);
        plotted[l].dashes = line->style.dashes;
        plotted[l].dashed = line->style.dashed;
        plotted[l].colour = line->style.stroke;
    }
    for (const TDrawnItem& item : drawing.items) {
        const TDataAttributes& data = DataOfItem(item);
        if (Has(data, "save")) {
            const std::size_t l = static_cast<std::size_t>(
                std::find(kHistorySeriesNames.begin(), kHistorySeriesNames.end(), DataOf(data, "series")) -
                kHistorySeriesNames.begin());
            // Overwritten by each marker of the series, so the shape that is compared is that of
            // the last one drawn.
            plotted[l].shape = shapeOf(item);
        }
    }
    std::size_t l = 0;
    // Depends on the legend's order: for each series first its line, then its marker, with the
    // series in the order of their names. The marker closes the entry and moves on to the next
    // one; the texts are passed over.
    for (std::size_t i = legend.first; i < legend.end; ++i) {
        const TDrawnItem& item = drawing.items[i];
        if (const auto* line = std::get_if<TDrawnLine>(&item)) {
            ASSERT_LT(l, 4u);
            shown[l].dashes = line->style.dashes;
            shown[l].dashed = line->style.dashed;
            shown[l].colour = line->style.stroke;
        } else if (!std::holds_alternative<TDrawnText>(item)) {
            shown[l].shape = shapeOf(item);
            ++l;
        }
    }
    EXPECT_EQ(l, 4u);
    for (std::size_t s = 0; s < 4; ++s) {
        SCOPED_TRACE(kHistorySeriesNames[s]);
        EXPECT_TRUE(shown[s] == plotted[s]);
        for (std::size_t t = 0; t < s; ++t) {
            EXPECT_NE(plotted[s].shape, plotted[t].shape);
            EXPECT_NE(plotted[s].colour, plotted[t].colour);
            // Two lines differ if their dash patterns differ or if only one of them is dashed at
            // all, so one solid line among dashed ones is enough.
            EXPECT_TRUE(plotted[s].dashes != plotted[t].dashes || plotted[s].dashed != plotted[t].dashed);
        }
    }
    // Prestige a square, Army value a round, Killed a triangle, Lost a diamond.
    EXPECT_EQ(plotted[0].shape, 0);
    EXPECT_EQ(plotted[1].shape, 1);
    EXPECT_EQ(plotted[2].shape, 3);
    EXPECT_EQ(plotted[3].shape, 4);
}

TEST(HistoryChart, KeepsItsLinesApartForEveryEyeAndAtThreeToOneOnThePlotAndItsBands)
{
    const TDrawing drawing = DrawHistoryChart(Saves(12, Growing), DejaVuTextWidth, DejaVuTextLine());
    std::vector<TColour> lines, grounds;
    for (const std::string_view series : kHistorySeriesNames) {
        const TDrawnLine* line = SeriesLine(drawing, series);
        ASSERT_NE(line, nullptr);
        lines.push_back(line->style.stroke);
    }
    for (const TDrawnItem& item : drawing.items)
        if (const auto* rect = std::get_if<TDrawnRect>(&item); rect != nullptr && Has(rect->data, "scenario"))
            grounds.push_back(*rect->style.fill);
    // The band rectangles give the grounds, and two at least are needed so that both shades are
    // compared.
    ASSERT_GE(grounds.size(), 2u);
    for (std::size_t a = 0; a < lines.size(); ++a) {
        for (const TColour ground : grounds)
            EXPECT_GE(ContrastRatio(lines[a], ground), 3.0) << kHistorySeriesNames[a];
        // Each pair of lines is compared once, with both colours first turned into what an eye of
        // that kind sees. The pair must stay at least 20 apart by CIEDE2000 in each of the three,
        // so no line is told by a difference that some readers lose.
        for (std::size_t b = 0; b < a; ++b)
            for (const TVision vision : {TVision::Normal, TVision::Deuteranopia, TVision::Protanopia})
                EXPECT_GE(Ciede2000(AsSeen(lines[a], vision), AsSeen(lines[b], vision)), 20.0)
                    << kHistorySeriesNames[a] << " and " << kHistorySeriesNames[b] << " as seen "
                    << static_cast<int>(vision);
    }
    // The scales' numbers stand on the picture's background.
    for (const auto& [axis, line] : {std::pair{"left", 0}, std::pair{"right", 2}})
        for (const TDrawnText* tick : AxisTexts(drawing, axis)) {
            // A tick has its series' own colour, but it stands outside the plot, so its contrast
            // is measured against the picture's background and not against the bands.
            EXPECT_EQ(tick->style.stroke, lines[static_cast<std::size_t>(line)]) << axis;
            EXPECT_GE(ContrastRatio(tick->style.stroke, drawing.background), 3.0);
        }
}

TEST(HistoryChart, LaysItselfOutForAViewsWidthWithBothScalesInside)
{
    const THistoryChartData data = Saves(500, Growing);
    // Asking for no width at all gives the least one at which the chart still fits its scales and
    // texts.
    const int least = LayOutHistoryChart(data, DejaVuTextWidth, DejaVuTextLine(), 0).drawing.width;
    EXPECT_LT(least, 600);
    for (const int width : {0, 100, least, 600, 1024, 1599, 1600, 1601, 4000}) {
        SCOPED_TRACE(width);
        const THistoryChart chart = LayOutHistoryChart(data, DejaVuTextWidth, DejaVuTextLine(), width);
        // Too small a width is raised to that least and too large a one cut to the most; any width
        // between is taken as asked.
        EXPECT_EQ(chart.drawing.width, std::clamp(width, least, kHistoryChartMostWidth));
        for (const char* axis : {"left", "right"}) {
            const std::vector<const TDrawnText*> ticks = AxisTexts(chart.drawing, axis);
            ASSERT_FALSE(ticks.empty());
            for (const TDrawnText* tick : ticks) {
                EXPECT_GE(tick->x, 0);
                EXPECT_LE(tick->x + tick->width, chart.drawing.width);
                // The numbers keep their size in the narrowest chart too: room is gained by
                // spacing, not by smaller letters.
                EXPECT_EQ(tick->size, 12);
            }
        }
    }
}

TEST(HistoryChart, FindsTheSaveNearestAPlaceWithinHalfTheSpacingOfSaves)
{
    for (const std::size_t saves : {1u, 2u, 12u, 1000u}) {
        SCOPED_TRACE(saves);
        const THistoryChart chart = LayOutHistoryChart(Saves(saves, Growing), DejaVuTextWidth, DejaVuTextLine(), 900);
        // Half the distance between two saves, rounded down: a plot 720 wide with 12 saves gives
        // 30. With 1000 saves in 900 pixels it is 0, and the checks to either side of a save are
        // left out.
        const int half = chart.plot.width / static_cast<int>(2 * saves);
        // The first, a middle and the last save; with one save all three are the same.
        for (const std::size_t k : {std::size_t{0}, saves / 2, saves - 1}) {
            const int x = chart.saveX[k];
            EXPECT_EQ(HistorySaveAt(chart, x), k);
            if (half >= 1) {
                // One pixel short of the midpoint on either side, so that the test does not fix
                // which of two neighbours gets the midpoint itself.
                const std::optional<std::size_t> before = HistorySaveAt(chart, x - half + 1);
                const std::optional<std::size_t> after = HistorySaveAt(chart, x + half - 1);
                EXPECT_EQ(before, k);
                EXPECT_EQ(after, k);
            }
        }
        // Two pixels beyond half the spacing, clear of the rounding in `half` and in the saves'
        // places.
        EXPECT_EQ(HistorySaveAt(chart, chart.saveX.front() - half - 2), std::nullopt) << "left of the first";
        EXPECT_EQ(HistorySaveAt(chart, chart.saveX.back() + half + 2), std::nullopt) << "right of the last";
        EXPECT_EQ(HistorySaveAt(chart, -100000), std::nullopt);
        EXPECT_EQ(HistorySaveAt(chart, 100000), std::nullopt);
        // Every place between the first and the last has a save.
        for (int x = chart.saveX.front(); x <= chart.saveX.back(); ++x)
            ASSERT_TRUE(HistorySaveAt(chart, x).has_value()) << x;
    }
    // A chart without saves has no place to compare with and must answer with nothing.
    EXPECT_EQ(HistorySaveAt(LayOutHistoryChart(Saves(0, Growing, ""), DejaVuTextWidth, DejaVuTextLine(), 900), 300),
              std::nullopt);
}

TEST(HistoryChart, ChartsTheFirstBlocksSavesInTheOrderOfPlay)
{
    TScratchFolder scratch("history-chart");
    std::vector<writer::TCampaignSave> saves;
    // `played` is used twice: as the first of the result counts and, negated, as a loss figure.
    // The losses thus differ from save to save without a parameter of their own.
    const auto save = [&](std::string path, std::string campaign, std::uint16_t scenario, std::uint16_t played,
                          std::uint16_t prestige, std::int32_t killed) {
        writer::TCampaignSave s;
        s.path = std::move(path);
        s.campaignFile = std::move(campaign);
        s.scenario = scenario;
        s.resultCounts = {played, 0, 0, 0};
        s.prestige = prestige;
        s.killedAd = killed;
        s.lostInf = -static_cast<std::int32_t>(played);
        saves.push_back(s);
    };
    // Neither the file names nor the order of this list is the order of play: alpha.cam runs C, D,
    // B. By byte value BETA.CAM would come before alpha.cam, yet alpha.cam is expected as the
    // first block.
    save("SAVE/A.SAV", "BETA.CAM", 0, 0, 500, 0);
    save("SAVE/B.SAV", "alpha.cam", 2, 2, 1700, 30);
    save("SAVE/C.SAV", "alpha.cam", 0, 0, 1100, 0);
    save("SAVE/D.SAV", "alpha.cam", 1, 1, 1300, -20);
    writer::CampaignSaves(writer::TSmallGame::Make(), saves).WriteTo(scratch.Path() / "game");
    const THistory history = ReadHistory(MakeSaveList({(scratch.Path() / "game" / "SAVE").string()}));
    const THistoryChartData chart = FirstBlockChart(history);
    EXPECT_EQ(chart.campaign, "alpha.cam");
    // Killed is the save's own figure plus 9: 0, -20 and 30 become 9, -11 and 39. Lost is 1 less
    // the number played: 1, 0 and -1. Both may be negative and must reach the chart unclipped.
    std::vector<std::array<std::int64_t, 4>> figures;
    for (const THistoryPoint& point : chart.points)
        figures.push_back({point.scenario, point.prestige, point.killed, point.lost});
    // The small game's other kill totals add up to 9 and its other losses to 1.
    const std::vector<std::array<std::int64_t, 4>> expected = {{0, 1100, 9, 1}, {1, 1300, -11, 0}, {2, 1700, 39, -1}};
    EXPECT_EQ(figures, expected);
    // The saves set no army value of their own here, so it is only required to be there and not
    // held to a number.
    for (const THistoryPoint& point : chart.points)
        EXPECT_GT(point.armyValue, 0);
    // The history joins folder and file with the platform's separator, so the expected names are
    // built with it too.
    const std::string sep(1, FolderSeparator());
    std::vector<std::string> names;
    for (const THistoryPoint& point : chart.points)
        names.push_back(point.save);
    const std::string folder = (scratch.Path() / "game" / "SAVE").string();
    EXPECT_EQ(names,
              (std::vector<std::string>{folder + sep + "C.SAV", folder + sep + "D.SAV", folder + sep + "B.SAV"}));
    // The chart and the history's text must name a scenario alike, so the row is looked up with
    // the name taken from the chart's point.
    const std::vector<std::string> rows = SplitLines(HistoryText(history));
    EXPECT_NE(std::find_if(rows.begin(), rows.end(),
                           [&](const std::string& row) {
                               return row.starts_with(folder + sep + "D.SAV ; 1: " + chart.points[1].scenarioName +
                                                      " ; ");
                           }),
              rows.end())
        << "the scenario named as the history names it";

    // A save that cannot be found leads to an empty chart, not to an error.
    EXPECT_EQ(FirstBlockChart(ReadHistory(MakeSaveList({(scratch.Path() / "none.sav").string()}))).points.size(), 0u);
}

TEST(HistoryChart, TellsASavePointedAtByItsNameScenarioAndFigures)
{
    THistoryChartData data{"S.CAM", {}};
    data.points.push_back({2, 1370, 2740, 43, 7, "R03.SAV", "River Line"});
    // The name is already display text, with a replacement character in it, and must come through
    // unchanged. An empty scenario name leaves the colon and its space in place, and the lowest
    // 32-bit loss is written out in full.
    data.points.push_back({0, 0, 0, -5, -2147483648LL, "game/\xC3\xA4 \xEF\xBF\xBD.sav", ""});
    EXPECT_EQ(HistoryPointText(data, 0),
              "Save 1 of 2: R03.SAV\nScenario 2: River Line\nPrestige 1370, army value 2740, killed 43, lost 7");
    EXPECT_EQ(HistoryPointText(data, 1),
              "Save 2 of 2: game/\xC3\xA4 \xEF\xBF\xBD.sav\nScenario 0: \nPrestige 0, army "
              "value 0, killed -5, lost -2147483648");
}

#ifndef _WIN32
TEST(HistoryChart, WritesAnSvgThatRsvgConvertRendersWithoutAWord)
{
    TScratchFolder scratch("history-chart");
    writer::StorySaves().WriteTo(scratch.Path() / "game");
    const THistory history = ReadHistory(MakeSaveList({(scratch.Path() / "game" / "SAVE").string()}));
    // The story's chart comes first because its texts are looked at again after the loop, as the
    // first of the list.
    std::vector<std::pair<std::string, std::string>> svgs = {{"the story's", HistoryChartSvg(history)}};
    for (const TCase& c : Cases())
        svgs.emplace_back(c.name, DrawingAsSvg(DrawHistoryChart(c.data, DejaVuTextWidth, DejaVuTextLine())));
    // A campaign name with each character that XML treats specially and a control character that
    // XML 1.0 does not allow. Left as it is, any of &, < and the control would stop the converter.
    svgs.emplace_back("an odd name", DrawingAsSvg(DrawHistoryChart(Saves(3, Growing, "R&D <\"1\">\x01.CAM"),
                                                                   DejaVuTextWidth, DejaVuTextLine())));
    for (const auto& [name, svg] : svgs) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(svg.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "));
        const std::vector<TSvgElement> elements = ElementsOf(svg);
        ASSERT_FALSE(elements.empty());
        EXPECT_EQ(elements[0].name, "svg");
        // An id may occur once in an XML document; a repeated one makes the insertion below report
        // false.
        std::set<std::string> ids;
        for (const TSvgElement& element : elements) {
            if (element.attributes.count("id") > 0) {
                EXPECT_TRUE(ids.insert(element.attributes.at("id")).second) << element.attributes.at("id");
            }
            for (const char* number : {"x", "y", "width", "height"}) {
                if (element.attributes.count(number) > 0) {
                    EXPECT_NO_THROW(element.Number(number)) << element.name;
                }
            }
        }
        const TRendered rendered = RenderWithRsvgConvert(svg, scratch.Path());
        EXPECT_EQ(rendered.run.exitCode, 0);
        // Even a warning on the error stream counts as a failure, although the converter may still
        // have written a picture.
        EXPECT_EQ(rendered.run.err, "");
        EXPECT_GT(rendered.png, 0u);
    }
    std::vector<std::string> texts, numbers;
    for (const TSvgElement& element : ElementsOf(svgs[0].second))
        if (element.name == "text") {
            texts.push_back(element.text);
            if (element.attributes.count("data-axis") > 0 && element.attributes.at("data-axis") == "bottom")
                numbers.push_back(element.text);
        }
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Campaign IRONVALE.CAM"), texts.end());
    // Twelve saves have room for a step of 1, so each has its number, and the numbers come in the
    // order of the document.
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}));
}

// The picture of the story's 12 saves held byte for byte, so that no change to the
// chart or to the SVG writer goes unseen.
TEST(HistoryChart, DrawsTheStorysTwelveSavesAsTheReadmesPictureByteForByte)
{
    TScratchFolder scratch("history-chart");
    writer::StorySaves().WriteTo(scratch.Path() / "game");
    const THistory history = ReadHistory(MakeSaveList({(scratch.Path() / "game" / "SAVE").string()}));
    // Checked first, so that saves which were not read show up as a wrong count and not as a
    // difference somewhere in two long texts.
    ASSERT_EQ(FirstBlockChart(history).points.size(), 12u);
    EXPECT_EQ(ReadWholeFile(std::filesystem::path(TARVIK_DOCS) / "history-chart.svg"), HistoryChartSvg(history))
        << "make history-chart redraws docs/history-chart.svg and its PNG";
}
#endif

}  // namespace
}  // namespace tarvik
