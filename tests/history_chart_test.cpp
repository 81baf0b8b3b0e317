// The history's chart: from no save to a thousand, its texts apart and inside it, its
// points inside the plot where their scale puts them, nice numbers on both scales, the
// saves' scenario numbers along the bottom, and its SVG as rsvg-convert reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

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
    for (std::size_t k = 0; k < count; ++k)
        data.points.push_back(figures(static_cast<std::int64_t>(k)));
    return data;
}

THistoryPoint Growing(std::int64_t k)
{
    // The order is scenario, prestige, army value, killed, lost. Save 0 is {0, 1200, 2500, 9, 1}
    // and save 11 is {11, 1607, 3820, 196, 34}; the scenario starts again at 0 with save 40.
    return {static_cast<std::uint16_t>(k % 40), 1200 + 37 * k, 2500 + 120 * k, 9 + 17 * k, 1 + 3 * k};
}

struct TCase {
    const char* name;
    THistoryChartData data;
};

std::vector<TCase> Cases()
{
    // These cases are shared by the layout, scale and SVG tests, so a case added here is checked
    // by all three. In the negative case the kills fall from 40 to -59 and the losses from 0 to
    // -33. In the widest one the kills swing between both ends of the 32-bit range, so the right
    // scale spans more than 32 bits can hold.
    return {
        {"no save", Saves(0, Growing, "")},
        {"one save", Saves(1, Growing)},
        {"twelve saves", Saves(12, Growing)},
        {"a thousand saves", Saves(1000, Growing)},
        {"negative kills and losses", Saves(12,
                                            [](std::int64_t k) {
                                                return THistoryPoint{1, 900 - 10 * k, 0, 40 - 9 * k, -3 * k};
                                            })},
        {"every figure 0", Saves(5, [](std::int64_t) { return THistoryPoint{}; })},
        {"the widest figures",
         Saves(30,
               [](std::int64_t k) {
                   return THistoryPoint{65535, 65535, 2147483647 - k, k % 2 == 0 ? 2147483647 : -2147483647 - 1, -k};
               })},
        {"a thousand saves of wide numbers",
         Saves(1000,
               [](std::int64_t k) {
                   // The scenarios run from 60000 to 60999, which still fits 16 bits, so each
                   // label under the plot is five digits wide.
                   return THistoryPoint{static_cast<std::uint16_t>(60000 + k), k, k, k, k};
               })},
    };
}

// How the saved SVG measures its texts, and a window's larger font.
struct TFont {
    const char* name;
    TMeasureText measure;
    TTextLine line;
};

std::vector<TFont> Fonts()
{
    // The second font is a plain formula, 11 a character and 3 more, so "Prestige" measures 91. It
    // shows that the layout follows the measure it is handed and not the widths of the saved SVG's
    // font.
    return {{"DejaVu Sans", MapTextWidth, MapTextLine()},
            {"a larger font", [](std::string_view text) { return static_cast<int>(text.size()) * 11 + 3; }, {17, 17}}};
}

TLayoutRect RectNamed(const TDrawing& drawing, std::string_view name)
{
    // A missing rectangle is recorded as a failure but does not stop the test, which goes on with
    // an empty rectangle; further failures after this one may only follow from it.
    for (const TDrawnItem& item : drawing.items)
        if (const auto* rect = std::get_if<TDrawnRect>(&item); rect != nullptr && rect->name == name)
            return rect->rect;
    ADD_FAILURE() << "no rectangle " << name;
    return {};
}

const TDrawnLine* LineNamed(const TDrawing& drawing, std::string_view name)
{
    // A missing line is no failure here, since a chart of fewer than two saves must have none. The
    // pointer leads into the drawing's items, so the drawing must outlive it.
    for (const TDrawnItem& item : drawing.items)
        if (const auto* line = std::get_if<TDrawnLine>(&item); line != nullptr && line->name == name)
            return line;
    return nullptr;
}

std::vector<const TDrawnText*> TextsOf(const TDrawing& drawing, std::string_view of)
{
    // A text belongs to a part by either of its two ties, `of` or `in`. The texts come in the
    // order in which they were drawn, on which the callers rely, and the pointers last only as
    // long as the drawing.
    std::vector<const TDrawnText*> texts;
    for (const TDrawnItem& item : drawing.items)
        if (const auto* text = std::get_if<TDrawnText>(&item); text != nullptr && (text->of == of || text->in == of))
            texts.push_back(text);
    return texts;
}

std::vector<std::int64_t> TickFigures(const TDrawing& drawing, std::string_view axis)
{
    // An axis may carry a caption among its texts, so those with a character other than digits and
    // minus signs are left out. The figures stay in drawing order; the tests take the first as the
    // low end of the scale and the last as the high end.
    std::vector<std::int64_t> figures;
    for (const TDrawnText* text : TextsOf(drawing, axis))
        if (text->text.find_first_not_of("-0123456789") == std::string::npos)
            figures.push_back(std::stoll(text->text));
    return figures;
}

std::int64_t Figure(const THistoryPoint& point, std::size_t line)
{
    return std::array<std::int64_t, 4>{point.prestige, point.armyValue, point.killed, point.lost}[line];
}

TEST(HistoryChart, KeepsItsTextsApartAndInsideAndItsPointsInThePlotWhereTheirScalePutsThem)
{
    for (const TFont& font : Fonts())
        for (const TCase& c : Cases()) {
            SCOPED_TRACE(std::string(c.name) + " in " + font.name);
            const TDrawing drawing = DrawHistoryChart(c.data, font.measure, font.line);
            EXPECT_EQ(OverlappingTexts(drawing), std::vector<std::string>{});
            EXPECT_LE(drawing.width, 2800) << "it widens with the saves only so far";
            for (const TDrawnItem& item : drawing.items)
                if (const auto* text = std::get_if<TDrawnText>(&item)) {
                    EXPECT_GE(text->x, 0) << text->text;
                    EXPECT_LE(text->x + text->width, drawing.width) << text->text;
                    EXPECT_GE(text->baseline - text->size, 0) << text->text;
                    // A text is taken to reach its size above the baseline and a third of it
                    // below, so at size 17 it needs 5 below the baseline.
                    EXPECT_LE(text->baseline + text->size / 3, drawing.height) << text->text;
                    EXPECT_EQ(text->width, font.measure(text->text));
                }

            // Each line's name must lead to exactly one text: a missing, doubled or swapped legend
            // entry changes the joined list.
            std::vector<std::string> legend;
            for (const std::string_view name : kHistoryLineNames)
                for (const TDrawnText* text : TextsOf(drawing, name))
                    legend.push_back(text->text);
            EXPECT_EQ(legend, (std::vector<std::string>{"Prestige", "Army value", "Killed", "Lost"}));
            const std::vector<const TDrawnText*> titles = TextsOf(drawing, "chart");
            ASSERT_EQ(titles.size(), 1u);
            EXPECT_EQ(titles[0]->text, c.data.points.empty() ? "No save was read" : "Campaign " + c.data.campaign);

            const TLayoutRect plot = RectNamed(drawing, "plot");
            const std::size_t saves = c.data.points.size();
            for (std::size_t l = 0; l < kHistoryLineNames.size(); ++l) {
                const TDrawnLine* line = LineNamed(drawing, kHistoryLineNames[l]);
                if (saves < 2) {
                    EXPECT_EQ(line, nullptr) << "a single save is its markers";
                    continue;
                }
                ASSERT_NE(line, nullptr) << kHistoryLineNames[l];
                ASSERT_EQ(line->points.size(), saves);
                EXPECT_EQ(line->style.dashed, l >= 2);
                const std::vector<std::int64_t> ticks = TickFigures(drawing, l < 2 ? "left-axis" : "right-axis");
                // The two ends of the scale are read from its labels and their difference is
                // divided by below, so the test must stop here if there are fewer than two.
                ASSERT_GE(ticks.size(), 2u);
                const double low = ticks.front(), high = ticks.back();
                // The starting values are the wrong way round on purpose, so that the first real
                // step replaces both.
                int leastStep = plot.width, mostStep = 0;
                for (std::size_t k = 0; k < saves; ++k) {
                    const TLayoutPoint p = line->points[k];
                    EXPECT_TRUE(p.x > plot.x && p.x < plot.Right() && p.y >= plot.y && p.y <= plot.Bottom())
                        << "save " << k << " at " << p.x << "," << p.y;
                    const double figure = static_cast<double>(Figure(c.data.points[k], l));
                    // The place is worked out again from the printed labels alone: on a scale from
                    // 0 to 5000 the figure 3140 lies 0.628 of the plot's height above its bottom.
                    // One unit of difference is allowed, because the drawn points are whole
                    // numbers.
                    const double y = plot.Bottom() - (figure - low) / (high - low) * plot.height;
                    EXPECT_LE(std::abs(p.y - y), 1.0) << "save " << k << ": " << figure;
                    if (k > 0) {
                        leastStep = std::min(leastStep, p.x - line->points[k - 1].x);
                        mostStep = std::max(mostStep, p.x - line->points[k - 1].x);
                    }
                }
                // A step of at least 1 keeps two saves from sharing a place. The steps may differ
                // by 1, since an even spacing rarely falls on whole numbers.
                EXPECT_GE(leastStep, 1);
                EXPECT_LE(mostStep - leastStep, 1) << "evenly spaced";
            }
            // Markers, where there are any, sit on the saves' places in the plot.
            for (const TDrawnItem& item : drawing.items)
                if (const auto* marker = std::get_if<TDrawnRect>(&item); marker != nullptr && marker->name.empty()) {
                    // Markers are the rectangles without a name. The legend has them too, and
                    // those are told apart by lying above the plot.
                    const int x = marker->rect.x + marker->rect.width / 2, y = marker->rect.y + marker->rect.height / 2;
                    const bool inLegend = y < plot.y;
                    EXPECT_TRUE(inLegend || (x > plot.x && x < plot.Right() && y >= plot.y && y <= plot.Bottom()))
                        << x << "," << y;
                }
            // The same data must give the same SVG each time, or comparing a chart with a stored
            // file would mean nothing.
            const TDrawing again = DrawHistoryChart(c.data, font.measure, font.line);
            EXPECT_EQ(DrawingAsSvg(again), DrawingAsSvg(drawing));
        }
}

// Whether `step` is 1, 2 or 5 times a power of ten.
bool Nice(std::int64_t step)
{
    // The step must not be 0, which would never leave this loop; the callers test for a positive
    // step first. 200 shrinks to 2 and is nice, 250 shrinks to 25 and is not.
    while (step % 10 == 0)
        step /= 10;
    return step == 1 || step == 2 || step == 5;
}

TEST(HistoryChart, LabelsBothScalesWithNiceNumbersFromZeroOrBelowTheLeastFigure)
{
    struct TScaleCase {
        const char* name;
        THistoryChartData data;
        std::vector<std::int64_t> left, right;  // empty: only the rules below
    };
    // The first save is all zeros, so the second save's figures alone decide how far each scale
    // reaches.
    const auto pair = [](std::int64_t prestige, std::int64_t army, std::int64_t killed, std::int64_t lost) {
        return THistoryChartData{"S.CAM",
                                 {THistoryPoint{0, 0, 0, 0, 0}, THistoryPoint{1, prestige, army, killed, lost}}};
    };
    // Both scales must have the same number of labels. In the second case -35 to 12 needs seven
    // labels in steps of 10, from -40 to 20. The left scale could end at 1000 with six, so it runs
    // on to 1200 to match. Figures that are all 0 still get a scale, from 0 to 4.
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
    for (const TCase& c : Cases())
        cases.push_back({c.name, c.data, {}, {}});
    for (const TScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TDrawing drawing = DrawHistoryChart(c.data, MapTextWidth, MapTextLine());
        const std::vector<std::int64_t> left = TickFigures(drawing, "left-axis");
        const std::vector<std::int64_t> right = TickFigures(drawing, "right-axis");
        // The cases taken over from Cases() name no labels, so they are held only to the general
        // rules further down.
        if (!c.left.empty()) {
            EXPECT_EQ(left, c.left);
        }
        if (!c.right.empty()) {
            EXPECT_EQ(right, c.right);
        }
        if (c.data.points.empty()) {
            EXPECT_TRUE(left.empty() && right.empty());
            continue;
        }
        EXPECT_EQ(left.size(), right.size()) << "the scales share the grid";
        EXPECT_GE(left.size(), 5u);
        EXPECT_LE(left.size(), 7u);
        for (const auto& [ticks, lines] :
             {std::pair{left, std::array<std::size_t, 2>{0, 1}}, std::pair{right, std::array<std::size_t, 2>{2, 3}}}) {
            const std::int64_t step = ticks[1] - ticks[0];
            EXPECT_TRUE(step > 0 && Nice(step)) << step;
            for (std::size_t k = 1; k < ticks.size(); ++k)
                EXPECT_EQ(ticks[k] - ticks[k - 1], step);
            EXPECT_EQ(ticks[0] % step, 0);
            // Starting both at 0 makes zero part of the range that must be covered. Where all
            // figures are positive, the scale therefore has to begin at exactly 0, not near the
            // least figure.
            std::int64_t least = 0, most = 0;
            for (const THistoryPoint& point : c.data.points)
                for (const std::size_t l : lines) {
                    least = std::min(least, Figure(point, l));
                    most = std::max(most, Figure(point, l));
                }
            EXPECT_LE(ticks.front(), least);
            // With a least figure of -35 and a step of 10 the first label must lie above -45 and
            // not above -35, and as a multiple of 10 that leaves -40. The top has no such limit,
            // because a scale may gain steps there to match the other one.
            EXPECT_GT(ticks.front(), least - step) << "no empty step below";
            EXPECT_GE(ticks.back(), most);
        }
    }
}

TEST(HistoryChart, LabelsEverySaveWithItsScenarioUnderItsPlaceOrEveryFewWhereTheyWouldNotFit)
{
    struct TLabelCase {
        std::size_t saves;
        std::size_t every;
    };
    // Scenario 3k + 1 is different for each save, so a label's number tells which save it stands
    // for.
    const auto scenario = [](std::int64_t k) { return THistoryPoint{static_cast<std::uint16_t>(3 * k + 1)}; };
    // An `every` of 0 leaves the spacing open: the chart may choose it, as long as it is a nice
    // number above 1.
    for (const TLabelCase c : {TLabelCase{1, 1}, TLabelCase{12, 1}, TLabelCase{70, 1}, TLabelCase{1000, 0}}) {
        SCOPED_TRACE(c.saves);
        const THistoryChartData data = Saves(c.saves, scenario);
        const TDrawing drawing = DrawHistoryChart(data, MapTextWidth, MapTextLine());
        const TLayoutRect plot = RectNamed(drawing, "plot");
        std::vector<const TDrawnText*> labels;
        for (const TDrawnText* text : TextsOf(drawing, "save-axis"))
            if (text->text.find_first_not_of("0123456789") == std::string::npos)
                labels.push_back(text);
        ASSERT_FALSE(labels.empty());
        // The spacing is worked out from the number of labels. If every 50th of 1000 saves were
        // labelled, there would be 20 labels, and 1000 / 20 gives 50 back. Label k then belongs to
        // save k * every.
        const std::size_t every = c.saves / labels.size();
        if (c.every != 0)
            EXPECT_EQ(every, c.every);
        else
            EXPECT_TRUE(every > 1 && Nice(static_cast<std::int64_t>(every))) << every;
        for (std::size_t k = 0; k < labels.size(); ++k) {
            EXPECT_EQ(labels[k]->text, std::to_string(3 * k * every + 1));
            EXPECT_GT(labels[k]->baseline - labels[k]->size, plot.Bottom()) << "under the plot";
            if (k > 0) {
                EXPECT_GT(labels[k]->x, labels[k - 1]->x + labels[k - 1]->width);
            }
        }
        // A single save has no line to compare with, so the places are checked only from two saves
        // on.
        if (c.saves > 1) {
            const TDrawnLine* prestige = LineNamed(drawing, "prestige");
            ASSERT_NE(prestige, nullptr);
            for (std::size_t k = 0; k < labels.size(); ++k)
                EXPECT_LE(std::abs(labels[k]->x + labels[k]->width / 2 - prestige->points[k * every].x), 1);
        }
    }
}

TEST(HistoryChart, ChartsTheFirstBlocksSavesInTheOrderOfPlay)
{
    TScratchFolder scratch("history-chart");
    std::vector<writer::TCampaignSave> saves;
    const auto save = [&](std::string path, std::string campaign, std::uint16_t scenario, std::uint16_t played,
                          std::uint16_t prestige, std::int32_t killed) {
        writer::TCampaignSave s;
        s.path = std::move(path);
        s.campaignFile = std::move(campaign);
        s.scenario = scenario;
        // The number of scenarios played goes into the first result count, which decides the order
        // of play, and its negative becomes a loss total, so that the losses also tell the saves
        // apart.
        s.resultCounts = {played, 0, 0, 0};
        s.prestige = prestige;
        s.killedAd = killed;
        s.lostInf = -static_cast<std::int32_t>(played);
        saves.push_back(s);
    };
    // A.SAV comes first by file name, yet its campaign must not be the one charted: alpha.cam goes
    // before BETA.CAM once case is ignored, though not in byte order. Its own three saves are
    // written in the order 2, 0, 1, so the chart has to sort them.
    save("SAVE/A.SAV", "BETA.CAM", 0, 0, 500, 0);
    save("SAVE/B.SAV", "alpha.cam", 2, 2, 1700, 30);
    save("SAVE/C.SAV", "alpha.cam", 0, 0, 1100, 0);
    save("SAVE/D.SAV", "alpha.cam", 1, 1, 1300, -20);
    writer::CampaignSaves(writer::TSmallGame::Make(), saves).WriteTo(scratch.Path() / "game");
    const THistory history = ReadHistory(MakeSaveList({(scratch.Path() / "game" / "SAVE").string()}));
    const THistoryChartData chart = FirstBlockChart(history);
    EXPECT_EQ(chart.campaign, "alpha.cam");
    std::vector<std::array<std::int64_t, 4>> figures;
    for (const THistoryPoint& point : chart.points)
        figures.push_back({point.scenario, point.prestige, point.killed, point.lost});
    // The small game's other kill totals add up to 9 and its other losses to 1.
    const std::vector<std::array<std::int64_t, 4>> expected = {{0, 1100, 9, 1}, {1, 1300, -11, 0}, {2, 1700, 39, -1}};
    EXPECT_EQ(figures, expected);
    for (const THistoryPoint& point : chart.points)
        EXPECT_GT(point.armyValue, 0);

    // A save that cannot be read gives no block at all, and the chart is then empty rather than an
    // error.
    EXPECT_EQ(FirstBlockChart(ReadHistory(MakeSaveList({(scratch.Path() / "none.sav").string()}))).points.size(), 0u);
}

#ifndef _WIN32
TEST(HistoryChart, WritesAnSvgThatRsvgConvertRendersWithoutAWord)
{
    TScratchFolder scratch("history-chart");
    writer::StorySaves().WriteTo(scratch.Path() / "game");
    const THistory history = ReadHistory(MakeSaveList({(scratch.Path() / "game" / "SAVE").string()}));
    // The story's chart must stay first in the list, as the checks after the loop read it from
    // svgs[0].
    std::vector<std::pair<std::string, std::string>> svgs = {{"the story's", HistoryChartSvg(history)}};
    for (const TCase& c : Cases())
        svgs.emplace_back(c.name, DrawingAsSvg(DrawHistoryChart(c.data, MapTextWidth, MapTextLine())));
    // The name holds characters that XML needs escaped and the byte 01, which XML 1.0 does not
    // allow in any form, so writing the name through unchanged would give a file that no XML
    // reader accepts.
    svgs.emplace_back("an odd name", DrawingAsSvg(DrawHistoryChart(Saves(3, Growing, "R&D <\"1\">\x01.CAM"),
                                                                   MapTextWidth, MapTextLine())));
    for (const auto& [name, svg] : svgs) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(svg.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "));
        const std::vector<TSvgElement> elements = ElementsOf(svg);
        ASSERT_FALSE(elements.empty());
        EXPECT_EQ(elements[0].name, "svg");
        std::set<std::string> ids;
        for (const TSvgElement& element : elements) {
            // An id may occur once in a document; insert reports a second one by returning false.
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
        EXPECT_EQ(rendered.run.err, "");
        EXPECT_GT(rendered.png, 0u);
    }
    std::vector<std::string> texts;
    for (const TSvgElement& element : ElementsOf(svgs[0].second))
        if (element.name == "text")
            texts.push_back(element.text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Campaign IRONVALE.CAM"), texts.end());
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "13"), 1) << "the last save's scenario, once";
    EXPECT_EQ(ReadWholeFile(std::filesystem::path(TARVIK_DOCS) / "history-chart.svg"), svgs[0].second)
        << "the README's chart is the story's: make history-chart redraws it";
}
#endif

}  // namespace
}  // namespace tarvik
