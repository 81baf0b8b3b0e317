#include "report/map_look.h"

#include <algorithm>
#include <cmath>

#include "report/dejavu_widths.h"
#include "report/line_text.h"

namespace tarvik {

namespace {

constexpr TColour kBlack{0, 0, 0};
constexpr TColour kAlwaysColour{55, 55, 55};
constexpr TColour kFlagColour{25, 85, 190};
constexpr TColour kTakenNowColour{200, 40, 20};

// "s12", "a3": a letter and a number.
std::string Numbered(char letter, std::size_t number)
{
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

double OpeningZoom(int pictureWidth, int pictureHeight, int viewWidth, int viewHeight)
{
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return 1.0;
    const double fits =
        std::min(static_cast<double>(viewWidth) / pictureWidth, static_cast<double>(viewHeight) / pictureHeight);
    double zoom = 1.0;
    while (zoom > fits && zoom / kMapZoomStep >= 0.5)
        zoom /= kMapZoomStep;
    return zoom > fits ? 0.5 : zoom;
}

double WholePictureZoom(int pictureWidth, int pictureHeight, int viewWidth, int viewHeight)
{
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return 1.0;
    const double fits =
        std::min(static_cast<double>(viewWidth) / pictureWidth, static_cast<double>(viewHeight) / pictureHeight);
    return std::clamp(fits, kMapLeastZoom, 1.0);
}

TLayoutPoint OpeningScroll(const TMapLayout& layout, double zoom, int viewWidth, int viewHeight)
{
    (void)viewWidth;
    if (layout.boxes.empty())
        return {};
    const TLayoutRect& current = layout.boxes.front().rect;
    const int height = static_cast<int>(std::lround(layout.height * zoom));
    const int middle = static_cast<int>(std::lround((current.y + current.height / 2.0) * zoom));
    return {0, std::clamp(middle - viewHeight / 2, 0, std::max(0, height - viewHeight))};
}

TLayoutMetrics MapMetrics()
{
    TLayoutMetrics metrics;
    // DejaVu Sans's line at 12 pixels is 14 pixels (ascent and descent), and 2 more apart.
    metrics.lineHeight = (kDejaVuAscent + kDejaVuDescent) * kMapTextPixels / kDejaVuUnitsPerEm + 2;
    return metrics;
}

TTextLine MapTextLine()
{
    const int ascent = kDejaVuAscent * kMapTextPixels / kDejaVuUnitsPerEm;
    const int descent = kDejaVuDescent * kMapTextPixels / kDejaVuUnitsPerEm;
    return {kMapTextPixels, (MapMetrics().lineHeight - ascent - descent) / 2 + ascent};
}

int MapTextWidth(std::string_view text)
{
    long long units = 0;
    for (const char c : text)
        units += kDejaVuAdvance[static_cast<unsigned char>(c)];
    return static_cast<int>((units * kMapTextPixels + kDejaVuUnitsPerEm - 1) / kDejaVuUnitsPerEm) + 1;
}

TStyle BoxStyle(const TLayoutBox& box)
{
    TStyle style;
    style.stroke = kBlack;
    style.width = box.current ? 3 : 1;
    switch (box.kind) {
    case TBoxKind::Win:
        style.fill = TColour{205, 240, 200};
        break;
    case TBoxKind::Loss:
        style.fill = TColour{245, 205, 200};
        break;
    case TBoxKind::Scenario:
        style.fill = box.current ? TColour{255, 236, 160} : TColour{244, 244, 236};
        break;
    }
    return style;
}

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

std::string BoxName(const TMapLayout& layout, std::size_t box)
{
    const TLayoutBox& b = layout.boxes[box];
    return BoxNameOf(b, b.kind != TBoxKind::Scenario && OneMarkOfEach(layout));
}

TDrawing DrawCampaignMap(const TMapLayout& layout, const TMeasureText& measure, const TTextLine& line, int headLength)
{
    TDrawing drawing;
    drawing.width = layout.width;
    drawing.height = layout.height;
    std::size_t texts = 0;
    for (const TLayoutBox& box : layout.boxes)
        texts += box.lines.size();
    drawing.items.reserve(3 * layout.arrows.size() + layout.boxes.size() + texts);
    const bool oneMarkOfEach = OneMarkOfEach(layout);
    std::vector<std::string> names;
    names.reserve(layout.boxes.size());
    for (const TLayoutBox& box : layout.boxes)
        names.push_back(BoxNameOf(box, oneMarkOfEach));
    std::vector<std::string> arrowNames;
    arrowNames.reserve(layout.arrows.size());
    for (std::size_t a = 0; a < layout.arrows.size(); ++a)
        arrowNames.push_back(Numbered('a', a));
    for (std::size_t a = 0; a < layout.arrows.size(); ++a) {
        const TLayoutArrow& arrow = layout.arrows[a];
        const TStyle style = ArrowStyle(arrow);
        drawing.items.push_back(TDrawnLine{arrow.points, style, arrowNames[a], names[arrow.from], names[arrow.to]});
        TStyle head = style;
        head.width = 1;
        head.dashed = false;
        head.fill = style.stroke;
        drawing.items.push_back(TDrawnPolygon{ArrowHead(arrow, headLength, headLength / 2), head});
    }
    for (std::size_t b = 0; b < layout.boxes.size(); ++b)
        drawing.items.push_back(TDrawnRect{layout.boxes[b].rect, 4, BoxStyle(layout.boxes[b]), names[b]});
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
    return drawing;
}

}  // namespace tarvik
