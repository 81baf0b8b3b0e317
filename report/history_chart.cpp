#include "report/history_chart.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <utility>
#include <vector>

#include "report/line_text.h"

namespace tarvik {

namespace {

constexpr TColour kInk{40, 40, 40};
constexpr TColour kAxisColour{110, 110, 110};
constexpr TColour kGridColour{215, 215, 215};
constexpr TColour kPlotColour{250, 250, 250};
constexpr TColour kBandColour{236, 238, 242};  // every other scenario's band
constexpr TColour kWhite{255, 255, 255};
// Of the Okabe-Ito family, darkened where needed: each at least 3:1 against the plot
// and its bands, and any two at least 20 apart (CIEDE2000) for normal eyes and under
// deuteranopia and protanopia.
constexpr std::array<TColour, 4> kSeriesColours = {TColour{0, 114, 178}, TColour{184, 92, 0}, TColour{0, 142, 122},
                                                   TColour{17, 17, 17}};
// Prestige solid, the others each their own dashes.
constexpr std::array<std::array<std::uint8_t, 4>, 4> kSeriesDashes = {std::array<std::uint8_t, 4>{},
                                                                      {8, 4, 0, 0},
                                                                      {3, 3, 0, 0},
                                                                      {8, 3, 2, 3}};
constexpr int kSeriesWidth = 2;

constexpr int kPlotHeight = 240;  // 4, 5 or 6 intervals of whole pixels
constexpr int kLeastIntervals = 4;
constexpr int kMostIntervals = 6;
constexpr int kLeastPlotWidth = 480;
constexpr int kRoomPerSave = 32;  // the plot of the saved chart widens by this much a save
constexpr int kTick = 4;
constexpr int kGap = 4;
constexpr int kMarker = 7;   // a square's or a round's side, centred on its save
constexpr int kPoint = 4;    // a triangle's or a diamond's reach from its save
constexpr int kSample = 32;  // a legend's piece of line: long enough for each dash pattern
constexpr int kLegendGap = 18;
// A figure beyond these is drawn at the edge (a save's figures are far within them).
constexpr std::int64_t kMostFigure = std::int64_t{1} << 40;

constexpr std::string_view kLeftCaption = "Prestige, army value";
constexpr std::string_view kRightCaption = "Killed, lost";
constexpr std::string_view kSaveCaption = "Saves in the order of play, banded by scenario";
constexpr std::string_view kNoSave = "No save was read";
constexpr char kEllipsis = '\x85';  // in Windows-1252

std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    return a / b - ((a % b != 0 && a < 0) ? 1 : 0);
}

std::int64_t CeilDiv(std::int64_t a, std::int64_t b)
{
    return a / b + ((a % b != 0 && a > 0) ? 1 : 0);
}

// The figures a scale must hold; 0 is always among them.
struct TRange {
    std::int64_t least = 0;
    std::int64_t most = 0;
    void Take(std::int64_t figure)
    {
        least = std::min(least, figure);
        most = std::max(most, figure);
    }
};

// From `low` up in `intervals` steps of `step`, a nice number: 1, 2 or 5 times a power of ten.
struct TScale {
    std::int64_t low = 0;
    std::int64_t step = 1;
    int intervals = 1;
};

std::int64_t IntervalsOf(TRange range, std::int64_t step)
{
    return std::max<std::int64_t>(1, CeilDiv(range.most, step) - FloorDiv(range.least, step));
}

std::int64_t NextNiceStep(std::int64_t step)
{
    std::int64_t power = 1;
    while (power * 10 <= step)
        power *= 10;
    const std::int64_t lead = step / power;
    return (lead == 1 ? 2 : lead == 2 ? 5 : 10) * power;
}

// The finest nice scale that holds `range` in at most `intervals`, stretched to exactly that many.
TScale ScaleOf(TRange range, int intervals)
{
    std::int64_t step = 1;
    while (IntervalsOf(range, step) > intervals)
        step = NextNiceStep(step);
    return {FloorDiv(range.least, step) * step, step, intervals};
}

std::int64_t Plotted(std::int64_t figure)
{
    return std::clamp(figure, -kMostFigure, kMostFigure);
}

std::array<std::int64_t, 4> FiguresOf(const THistoryPoint& point)
{
    return {Plotted(point.prestige), Plotted(point.armyValue), Plotted(point.killed), Plotted(point.lost)};
}

// The two scales, with as many intervals each, so that their ticks share the grid.
std::pair<TScale, TScale> ScalesOf(const std::vector<THistoryPoint>& points)
{
    TRange left, right;
    for (const THistoryPoint& point : points) {
        const std::array<std::int64_t, 4> figures = FiguresOf(point);
        left.Take(figures[0]);
        left.Take(figures[1]);
        right.Take(figures[2]);
        right.Take(figures[3]);
    }
    // Of 4 to 6 intervals, the count whose emptier scale is the fullest.
    const auto filled = [](TRange range, const TScale& scale) {
        return range.most == range.least
                   ? 1.0
                   : static_cast<double>(range.most - range.least) / static_cast<double>(scale.step * scale.intervals);
    };
    std::pair<TScale, TScale> best;
    double bestFill = -1;
    for (int intervals = kLeastIntervals; intervals <= kMostIntervals; ++intervals) {
        const TScale onLeft = ScaleOf(left, intervals), onRight = ScaleOf(right, intervals);
        const double fill = std::min(filled(left, onLeft), filled(right, onRight));
        if (fill > bestFill) {
            best = {onLeft, onRight};
            bestFill = fill;
        }
    }
    return best;
}

std::vector<std::string> TickLabels(const TScale& scale)
{
    std::vector<std::string> labels;
    for (int k = 0; k <= scale.intervals; ++k) {
        labels.emplace_back();
        AppendNumber(labels.back(), scale.low + scale.step * k);
    }
    return labels;
}

std::string NumberText(std::int64_t number)
{
    std::string text;
    AppendNumber(text, number);
    return text;
}

TStyle Stroke(TColour colour, int width = 1)
{
    TStyle style;
    style.stroke = colour;
    style.width = width;
    return style;
}

TStyle SeriesStyle(std::size_t series)
{
    TStyle style = Stroke(kSeriesColours[series], kSeriesWidth);
    style.dashes = kSeriesDashes[series];
    style.dashed = style.dashes[0] != 0;
    return style;
}

TDataAttributes SeriesData(std::size_t series)
{
    return {{"series", std::string(kHistorySeriesNames[series])}};
}

// A save's marker, one part: Prestige a square, Army value a round, Killed a triangle,
// Lost a diamond, each filled in its line's colour and edged in white so that markers
// on one place stay apart.
TDrawnItem Marker(std::size_t series, TPoint at, TDataAttributes data)
{
    TStyle style = Stroke(kWhite);
    style.fill = kSeriesColours[series];
    const int x = at.x, y = at.y;
    switch (series) {
    case 0:
    case 1:
        return TDrawnRect{{x - kMarker / 2, y - kMarker / 2, kMarker, kMarker},
                          series == 1 ? kMarker / 2 + 1 : 0,
                          style,
                          {},
                          std::move(data)};
    case 2:
        return TDrawnPolygon{{{x, y - kPoint - 1}, {x + kPoint + 1, y + kPoint}, {x - kPoint - 1, y + kPoint}},
                             style,
                             std::move(data)};
    default:
        return TDrawnPolygon{{{x, y - kPoint - 1}, {x + kPoint + 1, y}, {x, y + kPoint + 1}, {x - kPoint - 1, y}},
                             style,
                             std::move(data)};
    }
}

TDrawnLine Segment(TPoint from, TPoint to, TStyle style)
{
    return {{from, to}, style, {}, {}, {}};
}

// How the chart's rows and columns fall for one data set and font, before the width.
class TChart {
public:
    TChart(const THistoryChartData& data, const TMeasureText& measure, const TTextLine& line)
        : data_(data), measure_(measure), line_(line), saves_(static_cast<int>(data.points.size()))
    {
        lineHeight_ = line.baseline + (line.pixels + 2) / 3;
        margin_ = lineHeight_ * 3 / 4;
        std::tie(left_, right_) = ScalesOf(data_.points);
        if (saves_ > 0) {
            leftLabels_ = TickLabels(left_);
            rightLabels_ = TickLabels(right_);
        }
        leftWidth_ = Widest(leftLabels_);
        rightWidth_ = Widest(rightLabels_);
        title_ = Title();
    }

    // The width its texts need, at most the most a chart takes.
    int LeastWidth() const
    {
        const int rows = std::max(
            {LegendWidth(), measure_(kLeftCaption) + 3 * kLegendGap + measure_(kRightCaption), measure_(kSaveCaption)});
        const int least = std::max({rows + 2 * margin_, Sides() + kLeastPlotWidth / 4, measure_(title_) + 2 * margin_});
        return std::min(least, kHistoryChartMostWidth);
    }

    int NaturalWidth() const
    {
        const std::int64_t plot = std::max<std::int64_t>(std::int64_t{saves_} * kRoomPerSave, kLeastPlotWidth);
        const std::int64_t wanted = std::min<std::int64_t>(Sides() + plot, kHistoryChartMostWidth);
        return std::max(static_cast<int>(wanted), LeastWidth());
    }

    THistoryChart Draw(int width)
    {
        width = std::clamp(width, LeastWidth(), kHistoryChartMostWidth);
        PlaceParts(width);
        chart_.drawing.items.emplace_back(TDrawnRect{{0, 0, width, drawing().height}, 0, Stroke(kAxisColour), {}});
        TStyle plot = Stroke(kGridColour, 0);
        plot.fill = kPlotColour;
        chart_.drawing.items.emplace_back(TDrawnRect{{x0_, stripTop_, PlotWidth(), y1_ - stripTop_}, 0, plot, {}});
        chart_.plot = {x0_, y0_, PlotWidth(), y1_ - y0_};
        if (saves_ > 0) {
            for (int k = 0; k < saves_; ++k)
                chart_.saveX.push_back(XOf(k));
            AddBands();
            AddGrid(left_.intervals);
            AddLines();
        }
        AddAxes();
        if (saves_ > 0) {
            AddScale(leftLabels_, true);
            AddScale(rightLabels_, false);
            AddSaveLabels();
        }
        AddLegend();
        AddTexts();
        return std::move(chart_);
    }

private:
    TDrawing& drawing() { return chart_.drawing; }

    int Widest(const std::vector<std::string>& texts) const
    {
        int widest = 0;
        for (const std::string& text : texts)
            widest = std::max(widest, measure_(text));
        return widest;
    }

    int Sides() const { return 2 * margin_ + leftWidth_ + rightWidth_ + 2 * (kGap + kTick); }

    std::string Title() const
    {
        if (saves_ == 0 && data_.campaign.empty())
            return std::string(kNoSave);
        std::string title = "Campaign " + data_.campaign;
        // Cut with an ellipsis to what the widest chart holds.
        const int room = kHistoryChartMostWidth - 2 * margin_;
        if (measure_(title) <= room)
            return title;
        std::string cut;
        for (std::size_t length = title.size(); length-- > 0;) {
            cut.assign(title, 0, length);
            cut += kEllipsis;
            if (measure_(cut) <= room)
                break;
        }
        return cut;
    }

    int LegendWidth() const
    {
        int width = 0;
        for (const std::string_view title : kHistorySeriesTitles)
            width += kSample + kGap + measure_(title) + kLegendGap;
        return width - kLegendGap;
    }

    // Rows from the top: the title, the legend, the scales' captions, the bands'
    // labels, the plot, the saves' numbers and their caption. The plot takes the width
    // that the scales' labels leave.
    void PlaceParts(int width)
    {
        titleTop_ = margin_;
        legendTop_ = titleTop_ + lineHeight_ + kGap + 2;
        captionTop_ = legendTop_ + lineHeight_ + kGap * 2;
        stripTop_ = captionTop_ + lineHeight_ + kGap;
        y0_ = stripTop_ + lineHeight_;
        y1_ = y0_ + kPlotHeight;
        labelTop_ = y1_ + lineHeight_ - lineHeight_ / 2 + kGap;  // below the scales' lowest labels
        saveCaptionTop_ = labelTop_ + lineHeight_ + kGap;
        drawing().width = width;
        drawing().height = saveCaptionTop_ + lineHeight_ + margin_;
        x0_ = margin_ + leftWidth_ + kGap + kTick;
        x1_ = width - (margin_ + rightWidth_ + kGap + kTick);
    }

    int PlotWidth() const { return x1_ - x0_; }

    // The left edge of save `k`'s share of the plot (k = saves_: the right edge).
    int ShareX(int k) const { return x0_ + static_cast<int>(static_cast<std::int64_t>(PlotWidth()) * k / saves_); }

    // Save `k`'s place along the plot: the middle of its share.
    int XOf(int k) const
    {
        return x0_ + static_cast<int>((static_cast<std::int64_t>(PlotWidth()) * (2 * k + 1) + saves_) / (2 * saves_));
    }

    int YOf(const TScale& scale, std::int64_t figure) const
    {
        const std::int64_t span = scale.step * scale.intervals;
        return y1_ - static_cast<int>(((figure - scale.low) * kPlotHeight * 2 + span) / (2 * span));
    }

    int TickY(int k, int intervals) const { return y1_ - kPlotHeight * k / intervals; }

    void AddText(std::string text, int x, int top, TColour colour = kInk, TDataAttributes data = {})
    {
        TDrawnText drawn;
        drawn.x = x;
        drawn.baseline = top + line_.baseline;
        drawn.size = line_.pixels;
        drawn.width = measure_(text);
        drawn.text = std::move(text);
        drawn.style.stroke = colour;
        drawn.data = std::move(data);
        drawing().items.emplace_back(std::move(drawn));
    }

    // Behind the plot, a band for each run of saves of one scenario, every other one
    // shaded, its number at its top where the band holds it.
    void AddBands()
    {
        std::vector<std::pair<int, std::string>> labels;  // x and text
        for (int first = 0, shaded = 0; first < saves_; shaded ^= 1) {
            const std::uint16_t scenario = data_.points[static_cast<std::size_t>(first)].scenario;
            int end = first + 1;
            while (end < saves_ && data_.points[static_cast<std::size_t>(end)].scenario == scenario)
                ++end;
            const int left = ShareX(first), right = ShareX(end);
            TStyle style = Stroke(kBandColour, 0);
            style.fill = shaded != 0 ? kBandColour : kPlotColour;
            drawing().items.emplace_back(TDrawnRect{
                {left, stripTop_, right - left, y1_ - stripTop_}, 0, style, {}, {{"scenario", NumberText(scenario)}}});
            std::string label = NumberText(scenario);
            const int labelWidth = measure_(label);
            if (labelWidth + 2 * kGap <= right - left)
                labels.emplace_back(left + (right - left - labelWidth) / 2, std::move(label));
            first = end;
        }
        for (auto& [x, label] : labels)
            AddText(std::move(label), x, stripTop_);
    }

    void AddGrid(int intervals)
    {
        for (int k = 1; k < intervals; ++k)
            drawing().items.emplace_back(
                Segment({x0_, TickY(k, intervals)}, {x1_, TickY(k, intervals)}, Stroke(kGridColour)));
    }

    // A scale's ticks and their labels beside the left or the right axis, in the
    // colour of the scale's first line.
    void AddScale(const std::vector<std::string>& labels, bool onLeft)
    {
        const int intervals = static_cast<int>(labels.size()) - 1;
        const TDataAttributes axis = {{"axis", onLeft ? "left" : "right"}};
        const TColour colour = kSeriesColours[onLeft ? 0 : 2];
        for (int k = 0; k <= intervals; ++k) {
            const int y = TickY(k, intervals);
            const std::string& label = labels[static_cast<std::size_t>(k)];
            if (onLeft) {
                drawing().items.emplace_back(Segment({x0_ - kTick, y}, {x0_, y}, Stroke(kAxisColour)));
                AddText(label, x0_ - kTick - kGap - measure_(label), y - lineHeight_ / 2, colour, axis);
            } else {
                drawing().items.emplace_back(Segment({x1_, y}, {x1_ + kTick, y}, Stroke(kAxisColour)));
                AddText(label, x1_ + kTick + kGap, y - lineHeight_ / 2, colour, axis);
            }
        }
    }

    // Every `step`th save is labelled, from the first: 1, 2, 5, 10... the least at
    // which the labels stand apart.
    int LabelStep() const
    {
        const std::int64_t room = measure_(NumberText(saves_)) + kGap;
        std::int64_t step = 1;
        while (step < saves_ && static_cast<std::int64_t>(PlotWidth()) * step / saves_ - 1 < room)
            step = NextNiceStep(step);
        return static_cast<int>(step);
    }

    // The saves' order numbers under their places.
    void AddSaveLabels()
    {
        const int step = LabelStep();
        for (int k = 0; k < saves_; k += step) {
            const int x = XOf(k);
            std::string label = NumberText(k + 1);
            const int width = measure_(label);
            drawing().items.emplace_back(Segment({x, y1_}, {x, y1_ + kTick}, Stroke(kAxisColour)));
            AddText(std::move(label), std::clamp(x - width / 2, 0, drawing().width - width), labelTop_, kInk,
                    {{"axis", "bottom"}});
        }
    }

    // The right scale's lines first, so that the left scale's lie on top; then the
    // markers: on every save while they stand apart, else on the labelled ones.
    void AddLines()
    {
        std::array<std::vector<TPoint>, 4> lines;
        for (int k = 0; k < saves_; ++k) {
            const std::array<std::int64_t, 4> figures = FiguresOf(data_.points[static_cast<std::size_t>(k)]);
            for (std::size_t l = 0; l < lines.size(); ++l)
                lines[l].push_back({XOf(k), YOf(l < 2 ? left_ : right_, figures[l])});
        }
        for (const std::size_t l : {3u, 2u, 1u, 0u})
            drawing().items.emplace_back(TDrawnLine{lines[l], SeriesStyle(l), {}, {}, {}, SeriesData(l)});
        const bool everySave = PlotWidth() >= std::int64_t{kHistoryMarkedSpacing} * saves_;
        const int step = everySave ? 1 : LabelStep();
        for (const std::size_t l : {3u, 2u, 1u, 0u})
            for (int k = 0; k < saves_; k += step) {
                TDataAttributes data = SeriesData(l);
                data.push_back({"save", NumberText(k + 1)});
                drawing().items.push_back(Marker(l, lines[l][static_cast<std::size_t>(k)], std::move(data)));
            }
    }

    void AddAxes()
    {
        const TStyle axis = Stroke(kAxisColour);
        drawing().items.emplace_back(Segment({x0_, y0_}, {x0_, y1_}, axis));
        drawing().items.emplace_back(Segment({x1_, y0_}, {x1_, y1_}, axis));
        drawing().items.emplace_back(Segment({x0_, y1_}, {x1_, y1_}, axis));
    }

    // A piece of each line as the plot draws it, with its marker, and its title.
    void AddLegend()
    {
        TDrawnGroup legend;
        legend.first = drawing().items.size();
        legend.data = {{"legend", ""}};
        int x = margin_;
        const int middle = legendTop_ + lineHeight_ / 2;
        for (std::size_t l = 0; l < kHistorySeriesTitles.size(); ++l) {
            drawing().items.emplace_back(Segment({x, middle}, {x + kSample, middle}, SeriesStyle(l)));
            drawing().items.push_back(Marker(l, {x + kSample / 2, middle}, {}));
            x += kSample + kGap;
            AddText(std::string(kHistorySeriesTitles[l]), x, legendTop_);
            x += measure_(kHistorySeriesTitles[l]) + kLegendGap;
        }
        legend.end = drawing().items.size();
        drawing().groups.push_back(std::move(legend));
    }

    void AddTexts()
    {
        AddText(title_, margin_, titleTop_);
        AddText(std::string(kLeftCaption), margin_, captionTop_);
        AddText(std::string(kRightCaption), drawing().width - margin_ - measure_(kRightCaption), captionTop_);
        const int width = measure_(kSaveCaption);
        AddText(std::string(kSaveCaption),
                std::clamp(x0_ + (PlotWidth() - width) / 2, margin_, drawing().width - margin_ - width),
                saveCaptionTop_);
    }

    const THistoryChartData& data_;
    const TMeasureText& measure_;
    const TTextLine& line_;
    const int saves_;
    int lineHeight_ = 16;
    int margin_ = 12;
    TScale left_, right_;
    std::vector<std::string> leftLabels_, rightLabels_;
    int leftWidth_ = 0, rightWidth_ = 0;
    std::string title_;
    int titleTop_ = 0, legendTop_ = 0, captionTop_ = 0, stripTop_ = 0, labelTop_ = 0, saveCaptionTop_ = 0;
    int x0_ = 0, x1_ = 0, y0_ = 0, y1_ = 0;
    THistoryChart chart_;
};

}  // namespace

// Whole pixels throughout: the scales' ticks are nice numbers on a shared grid, and
// every text has a row or a place of its own.
THistoryChart LayOutHistoryChart(const THistoryChartData& data, const TMeasureText& measure, const TTextLine& line,
                                 int width)
{
    return TChart(data, measure, line).Draw(width);
}

int HistoryChartWidth(const THistoryChartData& data, const TMeasureText& measure, const TTextLine& line)
{
    return TChart(data, measure, line).NaturalWidth();
}

TDrawing DrawHistoryChart(const THistoryChartData& data, const TMeasureText& measure, const TTextLine& line)
{
    TChart chart(data, measure, line);
    const int width = chart.NaturalWidth();
    return chart.Draw(width).drawing;
}

std::optional<std::size_t> HistorySaveAt(const THistoryChart& chart, int x)
{
    const std::int64_t saves = static_cast<std::int64_t>(chart.saveX.size());
    if (saves == 0 || chart.plot.width <= 0)
        return std::nullopt;
    // The share `x` falls in, or the nearest; then whichever of it and its neighbours
    // stands nearest.
    const std::int64_t share =
        std::clamp<std::int64_t>((std::int64_t{x} - chart.plot.left) * saves / chart.plot.width, 0, saves - 1);
    std::size_t nearest = static_cast<std::size_t>(share);
    for (std::int64_t k = std::max<std::int64_t>(share - 1, 0); k <= std::min(share + 1, saves - 1); ++k) {
        const auto at = static_cast<std::size_t>(k);
        if (std::abs(chart.saveX[at] - x) < std::abs(chart.saveX[nearest] - x))
            nearest = at;
    }
    // Within half the spacing: twice the distance times the saves at most the plot's width.
    if (2 * std::int64_t{std::abs(chart.saveX[nearest] - x)} * saves > chart.plot.width)
        return std::nullopt;
    return nearest;
}

std::string HistoryPointText(const THistoryChartData& data, std::size_t k)
{
    const THistoryPoint& point = data.points.at(k);
    std::string text = "Save ";
    AppendNumber(text, k + 1);
    text += " of ";
    AppendNumber(text, data.points.size());
    text += ": ";
    text += point.save;
    text += "\nScenario ";
    AppendNumber(text, point.scenario);
    text += ": ";
    text += point.scenarioName;
    const std::array<std::pair<std::string_view, std::int64_t>, 4> figures = {std::pair{std::string_view("\nPrestige "),
                                                                                        point.prestige},
                                                                              {", army value ", point.armyValue},
                                                                              {", killed ", point.killed},
                                                                              {", lost ", point.lost}};
    for (const auto& [label, figure] : figures) {
        text += label;
        AppendNumber(text, figure);
    }
    return text;
}

}  // namespace tarvik
