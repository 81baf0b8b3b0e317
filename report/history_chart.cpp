#include "report/history_chart.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "report/line_text.h"

namespace tarvik {

namespace {

constexpr TColour kInk{40, 40, 40};
constexpr TColour kAxisColour{110, 110, 110};
constexpr TColour kGridColour{222, 222, 222};
constexpr TColour kPlotColour{250, 250, 250};
constexpr TColour kWhite{255, 255, 255};
// Blue, orange, teal and purple: apart for most eyes; the right scale's are dashed.
constexpr std::array<TColour, 4> kLineColours = {TColour{0, 119, 187}, TColour{238, 119, 51}, TColour{0, 153, 136},
                                                 TColour{170, 51, 119}};

constexpr int kPlotHeight = 240;  // 4, 5 or 6 intervals of whole pixels
constexpr int kLeastIntervals = 4;
constexpr int kMostIntervals = 6;
constexpr int kLeastPlotWidth = 480;
constexpr int kMostPlotWidth = 2400;
constexpr int kRoomPerSave = 32;  // the plot widens by this much a save, up to its most
constexpr int kTick = 4;
constexpr int kGap = 4;
constexpr int kMarker = 7;           // a point's marker, centred on it
constexpr int kLeastMarkedStep = 9;  // closer saves have no marker: the line shows them
constexpr int kSample = 28;          // a legend's piece of line
constexpr int kLegendGap = 18;
// A figure beyond these is drawn at the edge (a save's figures are far within them).
constexpr std::int64_t kMostFigure = std::int64_t{1} << 40;

constexpr std::string_view kLeftCaption = "Prestige, army value";
constexpr std::string_view kRightCaption = "Killed, lost";
constexpr std::string_view kSaveCaption = "Saves in the order of play, by scenario number";
constexpr std::string_view kNoSave = "No save was read";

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

std::string ScenarioLabel(const THistoryPoint& point)
{
    std::string label;
    AppendNumber(label, point.scenario);
    return label;
}

TStyle Stroke(TColour colour, int width = 1, bool dashed = false)
{
    TStyle style;
    style.stroke = colour;
    style.width = width;
    style.dashed = dashed;
    return style;
}

TStyle LineStyle(std::size_t line)
{
    return Stroke(kLineColours[line], 2, line >= 2);
}

// A save's marker: squares for prestige and killed, rounds for the army's value and
// lost; filled on the left scale, hollow on the right.
TDrawnRect Marker(std::size_t line, TLayoutPoint at)
{
    TStyle style = Stroke(kLineColours[line], line >= 2 ? 2 : 1);
    style.fill = line >= 2 ? kWhite : kLineColours[line];
    return {{at.x - kMarker / 2, at.y - kMarker / 2, kMarker, kMarker}, line % 2 == 1 ? kMarker / 2 : 0, style, {}};
}

TDrawnLine Segment(TLayoutPoint from, TLayoutPoint to, TStyle style, std::string name = {})
{
    return {{from, to}, style, std::move(name), {}, {}};
}

class TChart {
public:
    TChart(const THistoryChartData& data, const TMeasureText& measure, const TTextLine& line)
        : data_(data), measure_(measure), line_(line), saves_(static_cast<int>(data.points.size()))
    {
        lineHeight_ = line.baseline + (line.pixels + 2) / 3;
        margin_ = lineHeight_ * 3 / 4;
    }

    TDrawing Draw()
    {
        const auto [left, right] = ScalesOf(data_.points);
        std::vector<std::string> leftLabels, rightLabels;
        if (saves_ > 0) {
            leftLabels = TickLabels(left);
            rightLabels = TickLabels(right);
        }
        PlaceParts(Widest(leftLabels), Widest(rightLabels));

        drawing_.items.emplace_back(
            TDrawnRect{{0, 0, drawing_.width, drawing_.height}, 0, Stroke(kAxisColour), "chart"});
        TStyle plot = Stroke(kGridColour, 0);
        plot.fill = kPlotColour;
        drawing_.items.emplace_back(TDrawnRect{{x0_, y0_, x1_ - x0_, y1_ - y0_}, 0, plot, "plot"});
        if (saves_ > 0) {
            AddGrid(left.intervals);
            AddScale(leftLabels, true);
            AddScale(rightLabels, false);
            AddSaveLabels();
            AddLines(left, right);
        }
        AddAxes();
        AddLegend();
        AddTexts();
        return std::move(drawing_);
    }

private:
    int Widest(const std::vector<std::string>& texts) const
    {
        int widest = 0;
        for (const std::string& text : texts)
            widest = std::max(widest, measure_(text));
        return widest;
    }

    void AddText(std::string text, int x, int top, std::string_view of, bool in = false)
    {
        TDrawnText drawn;
        drawn.x = x;
        drawn.baseline = top + line_.baseline;
        drawn.size = line_.pixels;
        drawn.width = measure_(text);
        drawn.text = std::move(text);
        drawn.style.stroke = kInk;
        (in ? drawn.in : drawn.of) = of;
        drawing_.items.emplace_back(std::move(drawn));
    }

    std::string Title() const
    {
        if (saves_ == 0 && data_.campaign.empty())
            return std::string(kNoSave);
        return "Campaign " + data_.campaign;
    }

    int LegendWidth() const
    {
        int width = 0;
        for (const std::string_view title : kHistoryLineTitles)
            width += kSample + kGap + measure_(title) + kLegendGap;
        return width - kLegendGap;
    }

    // Rows from the top: the title, the legend, the scales' captions, the plot, the
    // saves' labels and their caption. The plot widens with the saves, and so that every
    // row fits.
    void PlaceParts(int leftWidth, int rightWidth)
    {
        const int half = lineHeight_ / 2;
        titleTop_ = margin_;
        legendTop_ = titleTop_ + lineHeight_ + kGap + 2;
        captionTop_ = legendTop_ + lineHeight_ + kGap * 2;
        y0_ = captionTop_ + lineHeight_ + half + kGap;
        y1_ = y0_ + kPlotHeight;
        labelTop_ = y1_ + (lineHeight_ - half) + kGap;
        saveCaptionTop_ = labelTop_ + lineHeight_ + kGap;
        drawing_.height = saveCaptionTop_ + lineHeight_ + margin_;

        x0_ = margin_ + leftWidth + kGap + kTick;
        int plotWidth = std::clamp(saves_ * kRoomPerSave, kLeastPlotWidth, kMostPlotWidth);
        const int sides = x0_ + kTick + kGap + rightWidth + margin_;
        const int rows =
            std::max({measure_(Title()), LegendWidth(),
                      measure_(kLeftCaption) + 3 * kLegendGap + measure_(kRightCaption), measure_(kSaveCaption)});
        plotWidth = std::max(plotWidth, rows + 2 * margin_ - sides);
        x1_ = x0_ + plotWidth;
        drawing_.width = x1_ + kTick + kGap + rightWidth + margin_;
    }

    int PlotWidth() const { return x1_ - x0_; }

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

    void AddGrid(int intervals)
    {
        for (int k = 1; k < intervals; ++k)
            drawing_.items.emplace_back(
                Segment({x0_, TickY(k, intervals)}, {x1_, TickY(k, intervals)}, Stroke(kGridColour)));
    }

    // A scale's ticks and their labels, beside the left or the right axis.
    void AddScale(const std::vector<std::string>& labels, bool onLeft)
    {
        const int intervals = static_cast<int>(labels.size()) - 1;
        const std::string_view axis = onLeft ? "left-axis" : "right-axis";
        for (int k = 0; k <= intervals; ++k) {
            const int y = TickY(k, intervals);
            const std::string& label = labels[static_cast<std::size_t>(k)];
            if (onLeft) {
                drawing_.items.emplace_back(Segment({x0_ - kTick, y}, {x0_, y}, Stroke(kAxisColour)));
                AddText(label, x0_ - kTick - kGap - measure_(label), y - lineHeight_ / 2, axis);
            } else {
                drawing_.items.emplace_back(Segment({x1_, y}, {x1_ + kTick, y}, Stroke(kAxisColour)));
                AddText(label, x1_ + kTick + kGap, y - lineHeight_ / 2, axis);
            }
        }
    }

    // Every save's scenario number under its place, or every 2nd, 5th, 10th... where
    // they would not fit.
    void AddSaveLabels()
    {
        std::vector<std::string> labels;
        for (const THistoryPoint& point : data_.points)
            labels.push_back(ScenarioLabel(point));
        const std::int64_t room = Widest(labels) + kGap;
        int every = 1;
        while (static_cast<std::int64_t>(PlotWidth()) * every / saves_ - 1 < room)
            every = static_cast<int>(NextNiceStep(every));
        for (int k = 0; k < saves_; k += every) {
            const int x = XOf(k);
            const int width = measure_(labels[static_cast<std::size_t>(k)]);
            drawing_.items.emplace_back(Segment({x, y1_}, {x, y1_ + kTick}, Stroke(kAxisColour)));
            AddText(labels[static_cast<std::size_t>(k)], std::clamp(x - width / 2, 0, drawing_.width - width),
                    labelTop_, "save-axis");
        }
    }

    // The right scale's lines first, so that the left scale's lie on top; then the markers.
    void AddLines(const TScale& left, const TScale& right)
    {
        std::array<std::vector<TLayoutPoint>, 4> lines;
        for (int k = 0; k < saves_; ++k) {
            const std::array<std::int64_t, 4> figures = FiguresOf(data_.points[static_cast<std::size_t>(k)]);
            for (std::size_t l = 0; l < lines.size(); ++l)
                lines[l].push_back({XOf(k), YOf(l < 2 ? left : right, figures[l])});
        }
        const bool marked = PlotWidth() / saves_ >= kLeastMarkedStep;
        for (const std::size_t l : {3u, 2u, 1u, 0u}) {
            if (lines[l].size() > 1)
                drawing_.items.emplace_back(
                    TDrawnLine{lines[l], LineStyle(l), std::string(kHistoryLineNames[l]), {}, {}});
        }
        if (!marked)
            return;
        for (const std::size_t l : {3u, 2u, 1u, 0u})
            for (const TLayoutPoint at : lines[l])
                drawing_.items.emplace_back(Marker(l, at));
    }

    void AddAxes()
    {
        const TStyle axis = Stroke(kAxisColour);
        drawing_.items.emplace_back(Segment({x0_, y0_}, {x0_, y1_}, axis, "left-axis"));
        drawing_.items.emplace_back(Segment({x1_, y0_}, {x1_, y1_}, axis, "right-axis"));
        drawing_.items.emplace_back(Segment({x0_, y1_}, {x1_, y1_}, axis, "save-axis"));
    }

    // A piece of each line with its marker, and its title.
    void AddLegend()
    {
        int x = margin_;
        const int middle = legendTop_ + lineHeight_ / 2;
        for (std::size_t l = 0; l < kHistoryLineTitles.size(); ++l) {
            drawing_.items.emplace_back(Segment({x, middle}, {x + kSample, middle}, LineStyle(l)));
            drawing_.items.emplace_back(Marker(l, {x + kSample / 2, middle}));
            x += kSample + kGap;
            AddText(std::string(kHistoryLineTitles[l]), x, legendTop_, kHistoryLineNames[l]);
            x += measure_(kHistoryLineTitles[l]) + kLegendGap;
        }
    }

    void AddTexts()
    {
        AddText(Title(), margin_, titleTop_, "chart", true);
        AddText(std::string(kLeftCaption), margin_, captionTop_, "left-axis");
        AddText(std::string(kRightCaption), drawing_.width - margin_ - measure_(kRightCaption), captionTop_,
                "right-axis");
        const int width = measure_(kSaveCaption);
        AddText(std::string(kSaveCaption), x0_ + (PlotWidth() - width) / 2, saveCaptionTop_, "save-axis");
    }

    const THistoryChartData& data_;
    const TMeasureText& measure_;
    const TTextLine& line_;
    const int saves_;
    int lineHeight_ = 16;
    int margin_ = 12;
    int titleTop_ = 0, legendTop_ = 0, captionTop_ = 0, labelTop_ = 0, saveCaptionTop_ = 0;
    int x0_ = 0, x1_ = 0, y0_ = 0, y1_ = 0;
    TDrawing drawing_;
};

}  // namespace

// Whole pixels throughout: the scales' ticks are nice numbers on a shared grid, and
// every text has a row or a place of its own.
TDrawing DrawHistoryChart(const THistoryChartData& data, const TMeasureText& measure, const TTextLine& line)
{
    return TChart(data, measure, line).Draw();
}

}  // namespace tarvik
