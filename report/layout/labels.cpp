// The layout's fifth phase, the labels: each beside where its arrow leaves its box.
#include "report/layout/layered_map.h"

namespace tarvik {

void PlaceLabels(const TLayeredMap& graph, const TLayoutMetrics& metrics, TMapLayout& layout)
{
    for (std::size_t a = 0; a < layout.arrows.size(); ++a) {
        TLayoutArrow& arrow = layout.arrows[a];
        const TRect& from = layout.boxes[arrow.from].rect;
        const int y = arrow.points.front().y - metrics.lineHeight;
        if (arrow.points[1].x < arrow.points[0].x)
            arrow.label.at = {from.left - metrics.labelGap - graph.labelWidths[a], y};
        else
            arrow.label.at = {from.Right() + metrics.labelGap, y};
    }
}

}  // namespace tarvik
