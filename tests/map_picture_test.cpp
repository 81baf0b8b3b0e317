// The map's picture as a drawing and as an SVG file: its form as a checker reads it
// (boxes, arrows and texts tied by their names, whole pixels), its texts' escapes, and
// that rsvg-convert renders it without a word.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <set>

#include "report/map_look.h"
#include "report/svg.h"
#include "run/campaign_run.h"
#include "run/save_file.h"
#include "testkit/campaign_shapes.h"
#include "testkit/picture_rules.h"
#include "testkit/svg_elements.h"
#include "testkit/test_files.h"

namespace tarvik {
namespace {

using testing::AsSeen;
using testing::Ciede2000;
using testing::ContrastRatio;
using testing::ElementsOf;
using testing::PointsOf;
using testing::TVision;
using TElement = testing::TSvgElement;
using TSvgPoint = testing::TSvgPoint;

// A box as the picture draws it, from its left top corner with y growing downwards. The form test
// ties arrows to it by OnBorder and texts by Holds.
struct TBox {
    double x, y, width, height;
    // True within one pixel of a side. The range checks are needed because the side comparisons
    // alone treat each side as an endless line: for a box at 10,10 of 100 by 40, the point 110,30
    // passes, 110,80 is on the right side's line but below the box, and 60,30 is inside but near
    // no side.
    bool OnBorder(TSvgPoint p) const
    {
        const bool withinX = p.x >= x - 1 && p.x <= x + width + 1;
        const bool withinY = p.y >= y - 1 && p.y <= y + height + 1;
        return withinX && withinY &&
               (std::abs(p.x - x) <= 1 || std::abs(p.x - x - width) <= 1 || std::abs(p.y - y) <= 1 ||
                std::abs(p.y - y - height) <= 1);
    }
    // The sides count as inside, with no pixel of tolerance.
    bool Holds(double px, double py) const { return px >= x && px <= x + width && py >= y && py <= y + height; }
};

// The distance from a point to a segment.
double Distance(double px, double py, TSvgPoint a, TSvgPoint b)
{
    // Projects the point onto the segment's line and clamps the place t to the ends. For the
    // segment 0,0 to 10,0 the point 5,3 gives t = 0.5 and distance 3, while 13,4 gives t = 1.3,
    // clamped to 1, and distance 5. A segment of no length uses its first point instead of
    // dividing by zero.
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = dx * dx + dy * dy;
    const double t = length == 0 ? 0 : std::clamp(((px - a.x) * dx + (py - a.y) * dy) / length, 0.0, 1.0);
    return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

// The attributes that tie a part to a box or an arrow.
constexpr const char* kTies[] = {"id", "data-from", "data-to", "data-of", "data-in", "data-box", "data-best"};

// Reads the picture back in passes that build on each other: the root and background, the legend,
// then the boxes by name, the arrows by id against those boxes, and last the texts against both.
// An ASSERT ends the whole test where later passes would index or look up something that is not
// there.
TEST(MapPicture, WritesEveryBoxArrowAndTextInTheFormACheckerReads)
{
    for (const std::uint32_t seed : {201u, 202u, 203u}) {
        const TCampaignMap map = writer::ShapedCampaignMap(seed);
        const std::string svg = CampaignMapSvg(map);
        ASSERT_TRUE(svg.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "));
        EXPECT_EQ(svg.find("transform"), std::string::npos);
        EXPECT_EQ(svg.find("<tspan"), std::string::npos);
        EXPECT_EQ(svg.find("class="), std::string::npos);
        const std::vector<TElement> elements = ElementsOf(svg);
        ASSERT_FALSE(elements.empty());
        const TElement& root = elements[0];
        ASSERT_EQ(root.name, "svg");
        EXPECT_EQ(root.attributes.at("xmlns"), "http://www.w3.org/2000/svg");
        // The picture's size is read from the root once and then used to build the expected
        // viewBox and background, so the three cannot drift apart.
        const int width = root.Number("width"), height = root.Number("height");
        EXPECT_EQ(root.attributes.at("viewBox"), "0 0 " + std::to_string(width) + " " + std::to_string(height));
        EXPECT_TRUE(root.attributes.at("font-family").starts_with("DejaVu Sans"));
        // The background first, as wide and high as the picture.
        const std::string background = "<rect x=\"0\" y=\"0\" width=\"" + std::to_string(width) + "\" height=\"" +
                                       std::to_string(height) + "\" fill=\"#ffffff\"/>";
        // The newlines on both sides demand that the background stands on a line of its own,
        // straight after a closed tag. The element checks below then tie it to the root, which is
        // index 0.
        EXPECT_NE(svg.find(">\n" + background + "\n"), std::string::npos);
        ASSERT_GE(elements.size(), 2u);
        EXPECT_EQ(elements[1].name, "rect");
        EXPECT_EQ(elements[1].parent, 0u);
        // One legend, its parts tied to nothing.
        std::size_t legend = TElement::kNone;
        for (std::size_t i = 0; i < elements.size(); ++i)
            if (elements[i].name == "g") {
                // legend still being kNone means no group was seen before this one, so a second
                // group fails here.
                EXPECT_EQ(legend, TElement::kNone) << "a second group";
                EXPECT_EQ(elements[i].attributes, (std::map<std::string, std::string>{{"data-legend", ""}}));
                legend = i;
            }
        ASSERT_NE(legend, TElement::kNone);
        std::size_t legendTexts = 0;
        for (const TElement& e : elements) {
            // Looks at the legend's direct children. They must carry no ties, because the later
            // passes would otherwise have to tell samples from real boxes and arrows.
            if (e.parent != legend)
                continue;
            legendTexts += e.name == "text" ? 1 : 0;
            for (const char* tie : kTies)
                EXPECT_EQ(e.attributes.count(tie), 0u) << e.name << " " << tie;
        }
        EXPECT_GE(legendTexts, 6u);

        // Strokes of an odd width on half pixels, all else whole.
        for (std::size_t i = 2; i < elements.size(); ++i) {
            const TElement& e = elements[i];
            if (e.name != "rect" && e.name != "polyline" && e.name != "polygon")
                continue;
            const bool odd = e.attributes.count("stroke-width") > 0 && e.Number("stroke-width") % 2 == 1;
            const auto onHalf = [&](double v) { return std::abs(v - std::floor(v) - (odd ? 0.5 : 0)) < 1e-9; };
            if (e.name == "rect") {
                EXPECT_TRUE(onHalf(e.Place("x")) && onHalf(e.Place("y"))) << e.name << " " << i;
                EXPECT_NO_THROW(e.Number("width") + e.Number("height"));
            } else {
                for (const TSvgPoint p : PointsOf(e))
                    EXPECT_TRUE(onHalf(p.x) && onHalf(p.y)) << e.name << " " << i;
            }
        }
        // A Win mark's frame is double: an unnamed frame just inside it.
        for (std::size_t i = 2; i + 1 < elements.size(); ++i) {
            const TElement& e = elements[i];
            if (e.name != "rect" || !e.attributes.contains("data-box") ||
                !e.attributes.at("data-box").starts_with("Win"))
                continue;
            const TElement& inner = elements[i + 1];
            ASSERT_EQ(inner.name, "rect");
            EXPECT_EQ(inner.attributes.count("data-box"), 0u);
            EXPECT_GT(inner.Place("x"), e.Place("x"));
            EXPECT_LT(inner.Number("width"), e.Number("width"));
        }

        // Boxes are gathered in a pass of their own before an arrow is looked at, so the checks do
        // not depend on which of them the file writes first.
        std::map<std::string, TBox> boxes;
        std::map<std::string, std::vector<TSvgPoint>> arrows;
        std::size_t heads = 0;
        for (std::size_t i = 2; i < elements.size(); ++i) {
            const TElement& e = elements[i];
            // The legend's sample boxes and arrow heads would upset the counts below.
            if (e.parent == legend)
                continue;
            if (e.name == "rect" && e.attributes.count("data-box") > 0) {
                const std::string name = e.attributes.at("data-box");
                // emplace reports false for a name already taken, so two boxes of one name fail
                // here.
                EXPECT_TRUE(
                    boxes.emplace(name, TBox{e.Place("x"), e.Place("y"), e.Place("width"), e.Place("height")}).second)
                    << name;
            }
            if (e.name == "polygon")
                ++heads;
        }
        std::size_t scenarioBoxes = 0;
        std::vector<testing::TPlaneRect> frames;
        for (const auto& [name, box] : boxes) {
            // The whole name must match, so "s12" counts as a scenario and "Win.s12.BV" does not.
            scenarioBoxes += std::regex_match(name, std::regex("s[0-9]+")) ? 1 : 0;
            frames.push_back({box.x, box.y, box.width, box.height});
        }
        EXPECT_EQ(scenarioBoxes, map.scenarios.size());
        // No box, a mark neither, stands over another.
        EXPECT_EQ(testing::OverlappingBoxes(frames), std::vector<std::string>{}) << "seed " << seed;
        for (const TElement& e : elements) {
            // A polyline without an id is a band under an arrow or a sample in the legend, neither
            // of which has ends to check.
            if (e.name != "polyline" || e.attributes.count("id") == 0)
                continue;
            const std::string id = e.attributes.at("id");
            const std::vector<TSvgPoint> points = PointsOf(e);
            ASSERT_GE(points.size(), 2u) << id;
            // at() throws when an arrow names a box that was not drawn, which fails the test.
            const TBox& from = boxes.at(e.attributes.at("data-from"));
            const TBox& to = boxes.at(e.attributes.at("data-to"));
            // The direction matters: the first point belongs to data-from and the last to data-to.
            EXPECT_TRUE(from.OnBorder(points.front())) << id;
            EXPECT_TRUE(to.OnBorder(points.back())) << id;
            EXPECT_TRUE(arrows.emplace(id, points).second) << id;
        }
        // One head for each arrow, as bands and legend samples are left out of both counts.
        EXPECT_EQ(heads, arrows.size());
        // Outside their common boxes no two arrows share a segment.
        std::set<std::pair<std::pair<double, double>, std::pair<double, double>>> segments;
        for (const auto& [id, points] : arrows)
            for (std::size_t s = 1; s < points.size(); ++s) {
                const auto a = std::make_pair(points[s - 1].x, points[s - 1].y);
                const auto b = std::make_pair(points[s].x, points[s].y);
                // minmax puts the two ends in a fixed order, so a segment drawn from a to b and
                // one drawn from b to a are the same entry and the second insert fails.
                EXPECT_TRUE(segments.insert(std::minmax(a, b)).second) << id << " segment " << s;
            }
        const int lineHeight = MapMetrics().lineHeight;
        for (const TElement& e : elements) {
            if (e.name != "text" || e.parent == legend)
                continue;
            // x is the text's left end, y its baseline and textLength the width it was laid out
            // for, so the checks need no font.
            const int x = e.Number("x"), y = e.Number("y"), length = e.Number("textLength");
            EXPECT_GT(e.Number("font-size"), 0);
            EXPECT_GT(length, 0) << e.text;
            // The sum is 1 when exactly one of the two ties is there: a text belongs to a box or
            // to an arrow, not to both or neither.
            EXPECT_TRUE(e.attributes.count("data-in") + e.attributes.count("data-of") == 1) << e.text;
            if (e.attributes.count("data-in") > 0) {
                const TBox& box = boxes.at(e.attributes.at("data-in"));
                // Both ends of the baseline must lie in the box, so a text too wide for its box
                // fails at the right end.
                EXPECT_TRUE(box.Holds(x, y) && box.Holds(x + length, y)) << e.text;
            } else {
                const std::vector<TSvgPoint>& points = arrows.at(e.attributes.at("data-of"));
                // Measures from the start, middle and end of the baseline to each segment of the
                // arrow and keeps the least, so a label passes if one of these places is within a
                // line's height of its own arrow.
                double nearest = 1e9;
                for (std::size_t s = 1; s < points.size(); ++s)
                    for (const int along : {x, x + length / 2, x + length})
                        nearest = std::min(nearest, Distance(along, y, points[s - 1], points[s]));
                EXPECT_LE(nearest, lineHeight) << e.text;
            }
        }
    }
}

// Lays the map out a second time to learn which arrows are best, then compares them with the
// marked ones in the SVG. This needs the same text measure and metrics as the picture uses, and
// ids that are "a" and the arrow's place in the layout.
TEST(MapPicture, DrawsABandUnderTheBestWaysArrowsWhichAloneCarryDataBest)
{
    const TCampaignMap map = writer::DemoCampaignMap();
    const TMapLayout layout = LayOutCampaignMap(map, DejaVuTextWidth, MapMetrics());
    std::set<std::string> best;
    for (std::size_t a = 0; a < layout.arrows.size(); ++a)
        if (layout.arrows[a].best)
            best.insert("a" + std::to_string(a));
    // Without a best way in the demo map the comparisons below would prove nothing.
    ASSERT_FALSE(best.empty());
    const std::vector<TElement> elements = ElementsOf(CampaignMapSvg(map));
    std::set<std::string> marked;
    std::size_t bands = 0;
    const std::string band = "#dff073";
    for (const TElement& e : elements) {
        if (e.attributes.count("data-best") > 0) {
            EXPECT_EQ(e.name, "polyline");
            EXPECT_EQ(e.attributes.at("data-best"), "");
            marked.insert(e.attributes.at("id"));
        }
        // Polylines without an id are the bands and the legend's samples; the stroke colour tells
        // the bands from the rest.
        if (e.name == "polyline" && e.attributes.count("id") == 0) {
            for (const char* tie : kTies)
                EXPECT_EQ(e.attributes.count(tie), 0u) << tie;
            bands += e.attributes.at("stroke") == band ? 1 : 0;
        }
        if (e.name == "polygon")
            for (const char* tie : kTies)
                EXPECT_EQ(e.attributes.count(tie), 0u) << tie;
    }
    EXPECT_EQ(marked, best);
    EXPECT_EQ(bands, best.size() + 1);  // and the legend's sample
    // Where the campaign can loop there is no best way, and no band.
    const std::string looping = CampaignMapSvg(writer::ShapedCampaignMap(3, 20));
    EXPECT_EQ(looping.find("data-best"), std::string::npos);
    // The search covers the whole file, so the legend must leave out its sample of the band as
    // well.
    EXPECT_EQ(looping.find(band), std::string::npos);
}

// The windows draw a dashed stroke in the lengths the saved picture's stroke-dasharray
// draws: its own pattern, an odd one twice over, or 6 on, 4 off.
TEST(MapPicture, GivesTheWindowsTheDashesTheSavedPictureDraws)
{
    struct TCase {
        std::array<std::uint8_t, 4> dashes;
        std::string dasharray;
        std::vector<int> drawn;
    };
    // A zero ends the pattern, and an empty one falls back to 6 and 4. An odd count is doubled
    // because dashes and gaps take turns: 4, 2, 1 runs 4 on, 2 off, 1 on, then 4 off, 2 on, 1 off
    // before it repeats. The SVG may keep the short form since its readers double it themselves.
    for (const TCase& c : {TCase{{8, 4, 0, 0}, "8 4", {8, 4}}, TCase{{8, 3, 2, 3}, "8 3 2 3", {8, 3, 2, 3}},
                           TCase{{5, 0, 0, 0}, "5", {5, 5}}, TCase{{4, 2, 1, 0}, "4 2 1", {4, 2, 1, 4, 2, 1}},
                           TCase{{}, "6 4", {6, 4}}}) {
        SCOPED_TRACE(c.dasharray);
        TDrawing drawing;
        drawing.width = 40;
        drawing.height = 10;
        TDrawnLine line;
        line.points = {{0, 5}, {40, 5}};
        line.style.dashed = true;
        line.style.dashes = c.dashes;
        drawing.items.push_back(line);
        const std::vector<TElement> elements = ElementsOf(DrawingAsSvg(drawing));
        const auto polyline =
            std::find_if(elements.begin(), elements.end(), [](const TElement& e) { return e.name == "polyline"; });
        ASSERT_NE(polyline, elements.end());
        EXPECT_EQ(polyline->attributes.at("stroke-dasharray"), c.dasharray);
        EXPECT_EQ(DashLengths(line.style), c.drawn);
    }
    // A style left at its defaults is a solid line, which has no lengths to give.
    EXPECT_TRUE(DashLengths(TStyle{}).empty());
}

// Checks the helper that the form test trusts to find overlapping boxes: sharing a side is
// allowed, sharing an area is not.
TEST(MapPicture, TellsBoxesThatOverlapFromBoxesThatTouchOrStandApart)
{
    struct TCase {
        testing::TPlaneRect a, b;
        bool overlap;
    };
    const std::vector<TCase> cases = {
        {{0, 0, 10, 10}, {20, 0, 10, 10}, false},  // apart
        {{0, 0, 10, 10}, {10, 0, 10, 10}, false},  // sharing a side
        {{0, 0, 10, 10}, {0, 10, 10, 10}, false},  // one just below the other
        {{0, 0, 10, 10}, {9, 9, 10, 10}, true},    // a corner over a corner
        {{0, 0, 10, 10}, {0, 4, 10, 10}, true},    // a mark on the line below, not past it
        {{0, 0, 30, 30}, {10, 10, 5, 5}, true},    // one inside the other
        {{0, 0, 10, 10}, {0, 0, 10, 10}, true},    // one on the other
    };
    for (const TCase& c : cases) {
        // Both orders are tried, and each must give exactly one finding for an overlapping pair,
        // since the result must not depend on which box comes first.
        EXPECT_EQ(testing::OverlappingBoxes({c.a, c.b}).size(), c.overlap ? 1u : 0u) << c.b.x << "," << c.b.y;
        EXPECT_EQ(testing::OverlappingBoxes({c.b, c.a}).size(), c.overlap ? 1u : 0u) << c.b.x << "," << c.b.y;
    }
}

// Checks the colour helpers against known values, so that the limits the palette test sets with
// them mean something.
TEST(MapPicture, MeasuresColoursAsTheStandardsReckonThem)
{
    struct TCase {
        TColour a, b;
        TVision vision;
        double least, most;  // the difference as that reader sees it
    };
    constexpr TColour kWhite{255, 255, 255}, kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 160, 0};
    const std::vector<TCase> cases = {
        {kWhite, kWhite, TVision::Normal, 0, 1e-9},
        {kBlack, kWhite, TVision::Normal, 99.99, 100.01},  // lightness alone, weighed 1 at its middle
        {kRed, kGreen, TVision::Normal, 60, 100},
        {kRed, kGreen, TVision::Deuteranopia, 0, 25},  // what the palette must not lean on
        {kRed, kGreen, TVision::Protanopia, 0, 25},
        {TColour{0, 0, 255}, TColour{255, 255, 0}, TVision::Deuteranopia, 60, 200},  // blue and yellow stay apart
    };
    for (const TCase& c : cases) {
        // Each colour is first turned into what the reader sees and then compared. Red and green
        // must come out far apart for normal sight but at most 25 apart for the two other readers,
        // which shows that AsSeen has an effect.
        const double difference = Ciede2000(AsSeen(c.a, c.vision), AsSeen(c.b, c.vision));
        EXPECT_GE(difference, c.least) << static_cast<int>(c.vision);
        EXPECT_LE(difference, c.most) << static_cast<int>(c.vision);
    }
    // Contrast divides the two luminances after adding 0.05 to each: white on black is 1.05 / 0.05
    // = 21, and a colour on itself is 1. The grey 118 has a luminance near 0.181, so 1.05 / 0.231
    // gives about 4.54.
    EXPECT_NEAR(ContrastRatio(kBlack, kWhite), 21, 1e-9);
    EXPECT_NEAR(ContrastRatio(kWhite, kWhite), 1, 1e-9);
    EXPECT_NEAR(ContrastRatio(TColour{118, 118, 118}, kWhite), 4.54, 0.01);
}

// Holds new colours to two limits: a difference of at least 20 between any two palette colours for
// each of the three kinds of sight, and a contrast of at least 3 for lines and texts on what lies
// under them.
TEST(MapPicture, KeepsItsColoursApartForEveryReaderAndItsLinesAndTextsReadable)
{
    const std::vector<TMapColour> palette = MapPalette();
    for (const TVision vision : {TVision::Normal, TVision::Deuteranopia, TVision::Protanopia})
        for (std::size_t i = 0; i < palette.size(); ++i)
            for (std::size_t j = i + 1; j < palette.size(); ++j)
                EXPECT_GE(Ciede2000(AsSeen(palette[i].colour, vision), AsSeen(palette[j].colour, vision)), 20)
                    << palette[i].meaning << " and " << palette[j].meaning << " as seen " << static_cast<int>(vision);
    // Arrows and their labels on the background and on the best way's band; texts in
    // boxes on the boxes' fills.
    const TColour band = BestWayStyle(DejaVuTextLine()).stroke;
    for (const TArrowWay way : {TArrowWay::Always, TArrowWay::FlagSet, TArrowWay::FlagClear})
        for (const bool takenNow : {false, true}) {
            TLayoutArrow arrow;
            arrow.way = way;
            // An arrow that is always taken is not marked as taken now, so both rounds of the loop
            // try the same arrow for that way.
            arrow.takenNow = takenNow && way != TArrowWay::Always;
            // An arrow and its label can lie on the white background or on the band, so a stroke
            // has to stand out from both.
            for (const TColour under : {TColour{255, 255, 255}, band}) {
                EXPECT_GE(ContrastRatio(ArrowStyle(arrow).stroke, under), 3);
                EXPECT_GE(ContrastRatio(TextStyle(&arrow).stroke, under), 3);
            }
        }
    for (const TBoxKind kind : {TBoxKind::Scenario, TBoxKind::Win, TBoxKind::Loss})
        for (const bool current : {false, true}) {
            TLayoutBox box;
            box.kind = kind;
            // The current mark is tried on scenario boxes alone; for a Win or Loss box both rounds
            // are the same.
            box.current = current && kind == TBoxKind::Scenario;
            // Text is measured against the box's own fill, which BoxStyle has to supply for each
            // kind tried here, and the frame against the white around it.
            EXPECT_GE(ContrastRatio(TextStyle().stroke, *BoxStyle(box).fill), 3);
            EXPECT_GE(ContrastRatio(BoxStyle(box).stroke, TColour{255, 255, 255}), 3);
        }
}

TEST(MapPicture, WritesTextsAsUtf8WithXmlsCharactersEscapedAndControlBytesReplaced)
{
    struct TCase {
        std::string bytes;
        std::string written;
    };
    // Control bytes and 0x7F become the replacement character U+FFFD, bytes EF BF BD, as XML 1.0
    // cannot hold most of them. Bytes from 0x80 up are read as Windows-1252: 0x80 is the euro
    // sign, 0xE9 an e with an acute accent, 0x8A an S with a caron.
    const std::vector<TCase> cases = {
        {"R&D <Crossing>", "R&amp;D &lt;Crossing&gt;"},
        {"\"quoted\"", "&quot;quoted&quot;"},
        {std::string("a\x01z\x1F\x7F", 5), "a\xEF\xBF\xBDz\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\x80 \xE9t\xE9 \x8A", "\xE2\x82\xAC \xC3\xA9t\xC3\xA9 \xC5\xA0"},
    };
    for (const TCase& c : cases) {
        TDrawing drawing;
        drawing.width = 100;
        drawing.height = 20;
        TDrawnText text;
        text.x = 2;
        text.baseline = 14;
        text.width = 50;
        text.text = c.bytes;
        text.in = "s1";
        // Names the variant's alternative outright and moves the text into it.
        drawing.items.emplace_back(std::in_place_type<TDrawnText>, std::move(text));
        const std::string svg = DrawingAsSvg(drawing);
        // The searched text runs from the tie to the closing tag, so it also pins the order of the
        // last two attributes and lets nothing stand before or after the escaped words.
        EXPECT_NE(svg.find("data-in=\"s1\" fill=\"#000000\">" + c.written + "</text>"), std::string::npos) << svg;
    }
}

// One outcome ends in a win and three in losses at first, so the marks carry scenario and outcome
// in their names. With one win and one loss left, the short names are enough.
TEST(MapPicture, NamesTheMarksByTheOutcomeTheyEndUnlessThereIsOneOfEach)
{
    TCampaignMap map;
    TMapScenario scenario;
    scenario.number = 12;
    scenario.title = "Ashfold Stand";
    for (TMapOutcome& outcome : scenario.outcomes)
        outcome.primary = kLossMarker;
    scenario.outcomes[0].primary = kWinMarker;
    map.scenarios = {scenario};
    // Lays the map out anew on each call, because the names depend on how many marks the whole
    // layout holds.
    const auto names = [](const TCampaignMap& m) {
        const TMapLayout layout = LayOutCampaignMap(m, DejaVuTextWidth, MapMetrics());
        std::vector<std::string> all;
        for (std::size_t b = 0; b < layout.boxes.size(); ++b)
            all.push_back(BoxName(layout, b));
        return all;
    };
    EXPECT_EQ(names(map), (std::vector<std::string>{"s12", "Win.s12.BV", "Loss.s12.V", "Loss.s12.TV", "Loss.s12.Ls"}));
    // Sends the two middle outcomes back to scenario 12 itself, which takes away their marks and
    // leaves the win of the first outcome and the loss of the last. The change goes through
    // map.scenarios because the map holds its own copy of the scenario.
    for (std::size_t k = 1; k < 3; ++k)
        map.scenarios[0].outcomes[k].primary = 12;
    EXPECT_EQ(names(map), (std::vector<std::string>{"s12", "Win", "Loss"}));
}

TEST(MapPicture, MeasuresTextsWithDejaVuSansWidths)
{
    struct TCase {
        std::string text;
        int width;
    };
    // DejaVu Sans at 12 pixels: "i" 0.278 em, "M" 0.863 em, "W" 0.989 em; rounded up, and one more.
    const std::vector<TCase> cases = {{"", 1}, {"i", 5}, {"MM", 22}, {"WWW", 37}};
    // The sum is rounded once, not letter by letter: "MM" is 2 x 10.356 = 20.712, rounded up to
    // 21, plus 1 is 22, where rounding each letter would give 23. The empty text still gets the
    // one extra pixel.
    for (const TCase& c : cases)
        EXPECT_EQ(DejaVuTextWidth(c.text), c.width) << c.text;
}

TEST(MapPicture, SavesInTheFormatATypedExtensionOrElseTheSelectedFilterAsksFor)
{
    struct TCase {
        std::string chosen;
        TPictureFormat selected;
        std::string path;
        TPictureFormat format;
    };
    // A known extension wins over the filter in upper or lower case, and the path stays as typed.
    // Anything else keeps its whole name and gets the filter's extension added, so "GAME01.SAV"
    // does not lose its ending. A bare ".svg" counts as a name without an extension.
    const std::vector<TCase> cases = {
        {"map", TPictureFormat::Png, "map.png", TPictureFormat::Png},
        {"map", TPictureFormat::Svg, "map.svg", TPictureFormat::Svg},
        {"map.svg", TPictureFormat::Png, "map.svg", TPictureFormat::Svg},
        {"map.PNG", TPictureFormat::Svg, "map.PNG", TPictureFormat::Png},
        {"map.Svg", TPictureFormat::Svg, "map.Svg", TPictureFormat::Svg},
        {"GAME01.SAV", TPictureFormat::Png, "GAME01.SAV.png", TPictureFormat::Png},
        {"my.svgs", TPictureFormat::Svg, "my.svgs.svg", TPictureFormat::Svg},
        {".svg", TPictureFormat::Png, ".svg.png", TPictureFormat::Png},
    };
    for (const TCase& c : cases) {
        const TPictureTarget target = PictureTarget(c.chosen, c.selected);
        EXPECT_EQ(target.path, c.path) << c.chosen;
        EXPECT_EQ(target.format, c.format) << c.chosen;
    }
}

TEST(MapPicture, WholePictureFitsTheViewAtMostAtActualSizeAndNotBelowTheLeastZoom)
{
    struct TCase {
        int width, height, viewWidth, viewHeight;
        double zoom;
    };
    // The zoom is the smaller of view width by width and view height by height, held between 0.25
    // and 1: 9000 wide gives 800 / 9000, about 0.09, and so 0.25. An empty picture must give 1
    // rather than a division by zero.
    const std::vector<TCase> cases = {
        {400, 300, 800, 600, 1.0},            // fits: actual size, never larger
        {1000, 300, 800, 600, 0.8},           // the width decides
        {400, 1200, 800, 600, 0.5},           // the height decides
        {1001, 300, 800, 600, 800.0 / 1001},  // no zoom step: exactly the fit
        {9000, 300, 800, 600, 0.25},          // too wide for the least zoom: the least
        {0, 0, 800, 600, 1.0},
    };
    for (const TCase& c : cases)
        EXPECT_DOUBLE_EQ(WholePictureZoom(c.width, c.height, c.viewWidth, c.viewHeight), c.zoom)
            << c.width << "x" << c.height;
}

TEST(MapPicture, OpensOnTheWholePictureAtMostAtActualSizeAndNotBelowHalf)
{
    struct TCase {
        int width, height, viewWidth, viewHeight;
        double zoom;
    };
    // The cases pin steps of 0.8 each: 1, 0.8, 0.64, 0.512. The fit is rounded down to a step so
    // the picture still fits: 800 / 1001 is just under 0.8 and gives 0.64. The next step, 0.4096,
    // lies below the least, so 0.5 takes its place.
    const std::vector<TCase> cases = {
        {400, 300, 800, 600, 1.0},     // fits: actual size, never larger
        {800, 600, 800, 600, 1.0},     // just fits
        {1000, 300, 800, 600, 0.8},    // 0.8 fits exactly
        {1001, 300, 800, 600, 0.64},   // a little more: the next step down
        {1400, 300, 800, 600, 0.512},  // 0.571 rounds down to 0.512
        {1600, 300, 800, 600, 0.5},    // half size is the least, even where it is no step
        {9000, 300, 800, 600, 0.5},    // too wide for half size: half size
        {400, 1300, 800, 600, 0.5},    // too tall too
        {0, 0, 800, 600, 1.0},
    };
    for (const TCase& c : cases)
        EXPECT_DOUBLE_EQ(OpeningZoom(c.width, c.height, c.viewWidth, c.viewHeight), c.zoom)
            << c.width << "x" << c.height;

    // The scroll puts the box's middle in the view's middle, then holds it inside the picture. At
    // zoom 1 the middle is at 720, less half the view gives 520; sideways 66 - 400 is negative and
    // becomes 0. At zoom 0.5 it would be 360 - 200 = 160, but a picture 500 high in a view of 400
    // scrolls 100 at most.
    TMapLayout layout;
    layout.width = 2000;
    layout.height = 1000;
    TLayoutBox current;
    current.rect = {16, 700, 100, 40};
    layout.boxes = {current};
    EXPECT_EQ(OpeningScroll(layout, 1.0, 800, 400), (TPoint{0, 520}));  // the box in the middle
    EXPECT_EQ(OpeningScroll(layout, 0.5, 800, 400), (TPoint{0, 100}));  // as far as the picture goes
    layout.boxes[0].rect.top = 20;
    EXPECT_EQ(OpeningScroll(layout, 1.0, 800, 400), (TPoint{0, 0}));
}

// The first line where two texts differ, numbered from 1, with both versions of it.
std::string FirstDifference(const std::string& expected, const std::string& actual)
{
    // One start serves both texts: the loop goes on only while the lines so far are equal, so the
    // next line begins at the same place in each. It ends at the first unequal line or when either
    // text runs out.
    std::size_t line = 1, start = 0;
    for (;;) {
        // find() gives npos on a last line without a line end, and min turns that into the text's
        // end.
        const std::size_t endExpected = std::min(expected.find('\n', start), expected.size());
        const std::size_t endActual = std::min(actual.find('\n', start), actual.size());
        const std::string_view was = std::string_view(expected).substr(start, endExpected - start);
        const std::string_view now =
            std::string_view(actual).substr(std::min(start, actual.size()), endActual - std::min(start, actual.size()));
        if (was != now || endExpected == expected.size() || endActual == actual.size())
            return "line " + std::to_string(line) + "\n  pinned: " + std::string(was) +
                   "\n  drawn:  " + std::string(now);
        start = endExpected + 1;
        ++line;
    }
}

// A change to the layout or the look that moves a pixel shows here; when it is meant,
// `map-crossings --pictures tests/golden` writes the pictures again.
TEST(MapPicture, DrawsThePinnedPicturesByteForByte)
{
    for (const writer::TPinnedMapPicture& picture : writer::PinnedMapPictures()) {
        const std::string pinned = testing::ReadWholeFile(std::filesystem::path(TARVIK_GOLDEN) / picture.file);
        const std::string drawn = CampaignMapSvg(picture.map);
        // Comparing to a bool keeps two whole pictures out of the failure message. FirstDifference
        // is called only when the comparison fails, as the streamed part is not evaluated
        // otherwise.
        EXPECT_TRUE(pinned == drawn) << picture.file << " differs at " << FirstDifference(pinned, drawn);
    }
}

#ifndef _WIN32
TEST(MapPicture, IsRenderedByRsvgConvertWithoutAWarning)
{
    // The folder object must live until the rendering is done, since the renderer works in its
    // path.
    testing::TScratchFolder scratch("svg");
    const testing::TRendered rendered =
        testing::RenderWithRsvgConvert(CampaignMapSvg(writer::ShapedCampaignMap(204)), scratch.Path());
    EXPECT_EQ(rendered.run.exitCode, 0);
    // A warning need not change the exit code, so the error output is checked on its own, and the
    // size shows that a picture was written.
    EXPECT_EQ(rendered.run.err, "");
    EXPECT_GT(rendered.png, 0u);
}
#endif

}  // namespace
}  // namespace tarvik
