/*
 * Turns a finished layout into a list of drawn items, and picks the zoom and scroll a view opens
 * with. DrawCampaignMap takes positions from the layout and colours and widths from the style
 * functions, and appends items back to front, so that what comes later lies on top. The legend's
 * samples go through the same style functions as the map, and MapPalette lists the same constants,
 * so a colour changed here changes in all three. Nothing is kept between calls.
 */
#include "report/map_look.h"

#include <algorithm>
#include <cmath>

#include "report/line_text.h"
#include "report/picture_text.h"

namespace tarvik {

namespace {

// The palette: its colours stay apart for readers with deuteranopia or protanopia, and
// every line and text stands out against the background, the boxes' fills and the band.
constexpr TColour kBlack{0, 0, 0};
// The three arrow colours also colour the arrows' labels, through TextStyle, so they have to be
// readable as text and not only as lines.
constexpr TColour kAlwaysColour{0x37, 0x37, 0x37};
constexpr TColour kFlagColour{0x00, 0x72, 0xb2};
constexpr TColour kTakenNowColour{0x9e, 0x67, 0x12};
constexpr TColour kBestColour{0xdf, 0xf0, 0x73};
constexpr TColour kWinColour{0x82, 0xc3, 0xfa};
constexpr TColour kLossColour{0xcd, 0x8b, 0x8c};
constexpr TColour kScenarioColour{0xf6, 0xf6, 0xf2};

// The inset of a Win mark's inner frame.
constexpr int kDoubleFrameInset = 3;

// "s12", "a3": a letter and a number.
std::string Numbered(char letter, std::size_t number)
{
    // The round brackets matter: with braces this would be a string of two characters, the first
    // with code 1.
    std::string name(1, letter);
    AppendNumber(name, number);
    return name;
}

// Whether the map has one Win mark and one Loss mark.
bool OneMarkOfEach(const TMapLayout& layout)
{
    const auto count = [&](TBoxKind kind) {
        return std::count_if(layout.boxes.begin(), layout.boxes.end(),
                             [kind](const TLayoutBox& other) { return other.kind == kind; });
    };
    return count(TBoxKind::Win) == 1 && count(TBoxKind::Loss) == 1;
}

// A scenario is named by its number alone, such as "s12". A mark is plain "Win" or "Loss" only if
// the map has exactly one of both; with two Win marks even a single Loss gets the long form,
// "Loss.s12." and the outcome's tag, so box.outcome must then be a valid index into kOutcomeTags.
std::string BoxNameOf(const TLayoutBox& box, bool oneMarkOfEach)
{
    std::string scenario = Numbered('s', box.scenario);
    if (box.kind == TBoxKind::Scenario)
        return scenario;
    const std::string end = box.kind == TBoxKind::Win ? "Win" : "Loss";
    if (oneMarkOfEach)
        return end;
    return end + "." + scenario + "." + kOutcomeTags[box.outcome];
}

}  // namespace

// Steps down from full size until the picture fits the view, but not below one half. The result is
// never above 1.0, so a small picture is not enlarged.
double OpeningZoom(int pictureWidth, int pictureHeight, int viewWidth, int viewHeight)
{
    // A picture without area would divide by zero below.
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return 1.0;
    const double fits =
        std::min(static_cast<double>(viewWidth) / pictureWidth, static_cast<double>(viewHeight) / pictureHeight);
    double zoom = 1.0;
    // With a step of 1.25, a 1000 by 400 picture in a 700 by 600 view fits at 0.7, and the zoom
    // goes 1.0, 0.8, 0.64 and stops. The step must be greater than 1 for the loop to end.
    while (zoom > fits && zoom / kMapZoomStep >= 0.5)
        zoom /= kMapZoomStep;
    // Still too large here means that one more step would have gone under one half; one half
    // itself is used, and the rest is left to scrolling.
    return zoom > fits ? 0.5 : zoom;
}

// Unlike the opening zoom this is the exact ratio, not a step. In a very small view kMapLeastZoom
// wins, and the picture is then larger than the view.
double WholePictureZoom(int pictureWidth, int pictureHeight, int viewWidth, int viewHeight)
{
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return 1.0;
    const double fits =
        std::min(static_cast<double>(viewWidth) / pictureWidth, static_cast<double>(viewHeight) / pictureHeight);
    return std::clamp(fits, kMapLeastZoom, 1.0);
}

// Centres the first box vertically, which makes the order of layout.boxes matter: the current one
// must come first. The result is in zoomed pixels, and the view starts at the left edge.
TPoint OpeningScroll(const TMapLayout& layout, double zoom, int viewWidth, int viewHeight)
{
    (void)viewWidth;
    if (layout.boxes.empty())
        return {};
    const TRect& current = layout.boxes.front().rect;
    const int height = static_cast<int>(std::lround(layout.height * zoom));
    const int middle = static_cast<int>(std::lround((current.top + current.height / 2.0) * zoom));
    // A box at top 400, 40 high, at zoom 0.5 has its middle at 210; in a view of 300 the scroll is
    // 210 - 150 = 60. The inner max keeps the upper bound from going below 0 when the picture is
    // shorter than the view, as clamp needs ordered bounds.
    return {0, std::clamp(middle - viewHeight / 2, 0, std::max(0, height - viewHeight))};
}

// The line height comes from the font; the other metrics keep their defaults.
TLayoutMetrics MapMetrics()
{
    TLayoutMetrics metrics;
    metrics.lineHeight = DejaVuLineHeight();
    return metrics;
}

TStyle BoxStyle(const TLayoutBox& box)
{
    TStyle style;
    style.stroke = kBlack;
    style.width = box.current ? 3 : 1;
    switch (box.kind) {
    case TBoxKind::Win:
        style.fill = kWinColour;
        break;
    case TBoxKind::Loss:
        style.fill = kLossColour;
        break;
    case TBoxKind::Scenario:
        style.fill = kScenarioColour;
        break;
    }
    return style;
}

// Rounds the text size down to an even number, so 15 pixels give a band of 14; a size of 1 would
// give 0 and is raised to 2.
TStyle BestWayStyle(const TTextLine& line)
{
    TStyle style;
    style.stroke = kBestColour;
    // As wide as the texts are tall, and even, so that it lies on whole pixels.
    style.width = std::max(2, line.pixels / 2 * 2);
    return style;
}

// The black of frames and box texts is not listed. A colour added to the palette has to be entered
// here by hand.
std::vector<TMapColour> MapPalette()
{
    return {{"an outcome's only way", kAlwaysColour},
            {"a flag's way", kFlagColour},
            {"the way taken now", kTakenNowColour},
            {"the best way", kBestColour},
            {"a Win mark", kWinColour},
            {"a Loss mark", kLossColour},
            {"a scenario", kScenarioColour}};
}

// An outcome's only way keeps its own colour even when it is taken now, and then shows that by its
// width alone. For a flag's way both colour and width change.
TStyle ArrowStyle(const TLayoutArrow& arrow)
{
    TStyle style;
    style.stroke = arrow.way == TArrowWay::Always ? kAlwaysColour : arrow.takenNow ? kTakenNowColour : kFlagColour;
    style.width = arrow.takenNow ? 3 : 1;
    // A flag's way taken when it is clear is dashed, the one taken when it is set solid.
    style.dashed = arrow.way == TArrowWay::FlagClear;
    return style;
}

TStyle TextStyle(const TLayoutArrow* labelOf)
{
    TStyle style;
    style.stroke = labelOf == nullptr ? kBlack : ArrowStyle(*labelOf).stroke;
    style.width = 0;
    return style;
}

// Gives the same name that DrawCampaignMap puts on the box, since both use BoxNameOf and the same
// count. The marks are counted only for a mark, as a scenario's name does not depend on them.
std::string BoxName(const TMapLayout& layout, std::size_t box)
{
    const TLayoutBox& b = layout.boxes[box];
    return BoxNameOf(b, b.kind != TBoxKind::Scenario && OneMarkOfEach(layout));
}

namespace {

// A box's frame: a Win mark's is double, the inner frame unnamed.
void DrawBox(TDrawing& drawing, const TRect& rect, const TStyle& style, TBoxKind kind, std::string name)
{
    drawing.items.push_back(TDrawnRect{rect, 4, style, std::move(name)});
    if (kind != TBoxKind::Win)
        return;
    TStyle inner = style;
    inner.fill.reset();
    const int inset = kDoubleFrameInset;
    // The size shrinks by the inset on both sides: a 40 by 20 frame at (10,10) gets an inner one
    // of 34 by 14 at (13,13).
    drawing.items.push_back(TDrawnRect{
        {rect.left + inset, rect.top + inset, rect.width - 2 * inset, rect.height - 2 * inset}, 2, inner, {}});
}

// An arrow's head, growing with its stroke.
TDrawnPolygon HeadOf(const TLayoutArrow& arrow, const TStyle& style, int headLength)
{
    // A stroke of 1 leaves headLength as it is and a stroke of 3 adds 4, so that a thick line does
    // not hide its head: 8 becomes 12, with half widths 4 and 6.
    const int length = headLength + 2 * (style.width - 1);
    TStyle head = style;
    // The head is a filled shape; a thick or dashed outline would swell or break its edge.
    head.width = 1;
    head.dashed = false;
    head.fill = style.stroke;
    return TDrawnPolygon{ArrowHead(arrow, length, length / 2), head};
}

// The legend's samples and texts, where the layout put them.
void DrawLegend(TDrawing& drawing, const TMapLayout& layout, const TMeasureText& measure, const TTextLine& line)
{
    // Remembered so that the group at the end covers just the items added here.
    const std::size_t first = drawing.items.size();
    for (const TLegendEntry& entry : layout.legend) {
        const TRect& room = entry.room;
        const int middle = room.top + room.height / 2;
        const std::vector<TPoint> along = {{room.left, middle}, {room.Right(), middle}};
        const auto lineSample = [&](TArrowWay way, bool takenNow) {
            TLayoutArrow arrow;
            arrow.way = way;
            arrow.takenNow = takenNow;
            drawing.items.push_back(TDrawnLine{along, ArrowStyle(arrow), {}, {}, {}});
        };
        TLayoutBox mark;
        switch (entry.sample) {
        case TLegendSample::Current:
            // Only the current flag is set, so the sample's fill follows the kind a new TLayoutBox
            // starts with.
            mark.current = true;
            DrawBox(drawing, room, BoxStyle(mark), TBoxKind::Scenario, {});
            break;
        case TLegendSample::Always:
            lineSample(TArrowWay::Always, false);
            break;
        case TLegendSample::FlagSet:
            lineSample(TArrowWay::FlagSet, false);
            break;
        case TLegendSample::FlagClear:
            lineSample(TArrowWay::FlagClear, false);
            break;
        case TLegendSample::TakenNow:
            // A flag's way stands for the taken one, because ArrowStyle would give an only way its
            // own colour instead.
            lineSample(TArrowWay::FlagSet, true);
            break;
        case TLegendSample::Best:
            // Band first, then the thin line over it, as on the map.
            drawing.items.push_back(TDrawnLine{along, BestWayStyle(line), {}, {}, {}});
            lineSample(TArrowWay::Always, false);
            break;
        case TLegendSample::Win:
        case TLegendSample::Loss:
            mark.kind = entry.sample == TLegendSample::Win ? TBoxKind::Win : TBoxKind::Loss;
            DrawBox(drawing, room, BoxStyle(mark), mark.kind, {});
            break;
        }
        drawing.items.push_back(TDrawnText{entry.text.at.x,
                                           entry.text.at.y + line.baseline,
                                           line.pixels,
                                           measure(entry.text.text),
                                           entry.text.text,
                                           TextStyle(),
                                           {},
                                           {}});
    }
    // The range is half open: from the first legend item up to, but not including, the size after
    // the last.
    drawing.groups.push_back({first, drawing.items.size(), {{"legend", ""}}});
}

}  // namespace

// Each arrow's from and to must be indices into layout.boxes, and each arrow needs two points or
// more for its head.
TDrawing DrawCampaignMap(const TMapLayout& layout, const TMeasureText& measure, const TTextLine& line, int headLength)
{
    TDrawing drawing;
    drawing.width = layout.width;
    drawing.height = layout.height;
    drawing.crispStrokes = true;
    std::size_t texts = 0;
    for (const TLayoutBox& box : layout.boxes)
        texts += box.lines.size();
    // Counts a line, a head and a label for an arrow, two frames for a box and up to three items
    // for a legend entry. It only sets storage aside and does not limit the number of items.
    drawing.items.reserve(3 * layout.arrows.size() + 2 * layout.boxes.size() + texts + 3 * layout.legend.size());
    const bool oneMarkOfEach = OneMarkOfEach(layout);
    // Built once, by box index, as the arrows, frames and texts below all refer to boxes by name;
    // calling BoxName for each would count the marks again every time.
    std::vector<std::string> names;
    names.reserve(layout.boxes.size());
    for (const TLayoutBox& box : layout.boxes)
        names.push_back(BoxNameOf(box, oneMarkOfEach));
    std::vector<std::string> arrowNames;
    arrowNames.reserve(layout.arrows.size());
    for (std::size_t a = 0; a < layout.arrows.size(); ++a)
        arrowNames.push_back(Numbered('a', a));
    // The best way's band under everything else.
    for (const TLayoutArrow& arrow : layout.arrows)
        if (arrow.best)
            drawing.items.push_back(TDrawnLine{arrow.points, BestWayStyle(line), {}, {}, {}});
    for (std::size_t a = 0; a < layout.arrows.size(); ++a) {
        const TLayoutArrow& arrow = layout.arrows[a];
        const TStyle style = ArrowStyle(arrow);
        // The line carries its own name and those of the boxes at its ends, while the band beneath
        // it stays unnamed; the best way is marked here by an attribute.
        drawing.items.push_back(TDrawnLine{arrow.points, style, arrowNames[a], names[arrow.from], names[arrow.to],
                                           arrow.best ? TDataAttributes{{"best", ""}} : TDataAttributes{}});
        drawing.items.push_back(HeadOf(arrow, style, headLength));
    }
    // Boxes come after the arrows, so their fills cover any line that runs beneath them.
    for (std::size_t b = 0; b < layout.boxes.size(); ++b)
        DrawBox(drawing, layout.boxes[b].rect, BoxStyle(layout.boxes[b]), layout.boxes[b].kind, names[b]);
    // A separate pass after the last frame, so that no box's fill can cover another box's text.
    for (std::size_t b = 0; b < layout.boxes.size(); ++b)
        for (const TLayoutText& text : layout.boxes[b].lines)
            drawing.items.push_back(TDrawnText{text.at.x,
                                               text.at.y + line.baseline,
                                               line.pixels,
                                               measure(text.text),
                                               text.text,
                                               TextStyle(),
                                               names[b],
                                               {}});
    // Labels wait until the lines and boxes are drawn, so neither runs over them. Each carries its
    // arrow's name, which ties it to the line above.
    for (std::size_t a = 0; a < layout.arrows.size(); ++a) {
        const TLayoutArrow& arrow = layout.arrows[a];
        drawing.items.push_back(TDrawnText{arrow.label.at.x,
                                           arrow.label.at.y + line.baseline,
                                           line.pixels,
                                           measure(arrow.label.text),
                                           arrow.label.text,
                                           TextStyle(&arrow),
                                           {},
                                           arrowNames[a]});
    }
    DrawLegend(drawing, layout, measure, line);
    return drawing;
}

}  // namespace tarvik
