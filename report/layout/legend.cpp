// The layout's sixth phase, the legend: its entries in rows below the map.
#include <algorithm>
#include <string_view>

#include "report/campaign_layout.h"

namespace tarvik {

namespace {

struct TLegendText {
    TLegendSample sample;
    std::string_view text;
};

// The entries are placed in this order, row by row.
constexpr TLegendText kLegend[] = {
    {TLegendSample::Current, "the current scenario"},
    {TLegendSample::Always, "an outcome's way"},
    {TLegendSample::FlagSet, "a flag's way when it is set"},
    {TLegendSample::FlagClear, "a flag's way when it is clear"},
    {TLegendSample::TakenNow, "the way the flag takes now"},
    {TLegendSample::Best, "the way of most outcome prestige to a win"},
    {TLegendSample::Win, "Win: the campaign is won"},
    {TLegendSample::Loss, "Loss: the campaign is lost"},
};

}  // namespace

// Takes the layout's width and height as the map left them and grows both, so it comes after the
// map's size is set; a second call would put the rows further down.
void PlaceLegend(const TMeasureText& measure, const TLayoutMetrics& metrics, TMapLayout& layout)
{
    const bool best =
        std::any_of(layout.arrows.begin(), layout.arrows.end(), [](const TLayoutArrow& arrow) { return arrow.best; });
    const int row = metrics.lineHeight + 2 * metrics.padding;
    const int sampleWidth = 2 * metrics.lineHeight;
    const int between = 2 * metrics.lineHeight;
    layout.legend.clear();
    // Runs beside layout.legend, not kLegend, since an entry may be skipped.
    std::vector<int> widths;
    int widest = 0;
    for (const TLegendText& entry : kLegend) {
        if (entry.sample == TLegendSample::Best && !best)
            continue;
        TLegendEntry placed;
        placed.sample = entry.sample;
        placed.text.text = entry.text;
        widths.push_back(sampleWidth + metrics.padding + measure(entry.text));
        widest = std::max(widest, widths.back());
        layout.legend.push_back(std::move(placed));
    }
    // Never less than the widest entry needs, so an entry at the start of a row fits: with a
    // margin of 10, a map 200 wide and an entry of 250, this is 260 and the layout becomes 270
    // wide.
    const int right = std::max(layout.width - metrics.margin, metrics.margin + widest);
    int x = metrics.margin, y = layout.height - metrics.margin / 2;
    for (std::size_t e = 0; e < layout.legend.size(); ++e) {
        // The gap after an entry is not counted, so a row's last one may end exactly at `right`.
        if (x > metrics.margin && x + widths[e] > right) {
            x = metrics.margin;
            y += row;
        }
        TLegendEntry& entry = layout.legend[e];
        entry.room = {x, y + metrics.padding, sampleWidth, metrics.lineHeight};
        entry.text.at = {x + sampleWidth + metrics.padding, y + metrics.padding};
        x += widths[e] + between;
    }
    layout.width = std::max(layout.width, right + metrics.margin);
    // `y` is the top of the last row, so a legend of one row adds just `row` to the height.
    layout.height = y + row + metrics.margin / 2;
}

}  // namespace tarvik
