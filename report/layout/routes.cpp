// The layout's fourth phase, the routes: each arrow's polyline through the columns, and
// the head at its end.
#include <algorithm>
#include <cmath>

#include "report/layout/layered_map.h"

namespace tarvik {

// Arrow a goes with chains[a] and offsets[a] by position, and the nodes' y and the columns' enter
// and right must be settled beforehand, as they are only read here. What arrow.points held before
// is replaced.
void RouteArrows(const TLayeredMap& graph, TMapLayout& layout)
{
    std::vector<TPoint> points;
    for (std::size_t a = 0; a < layout.arrows.size(); ++a) {
        TLayoutArrow& arrow = layout.arrows[a];
        const std::vector<std::size_t>& chain = graph.chains[a];
        const std::vector<int>& offsets = graph.offsets[a];
        points.clear();
        // A chain that ends in a mark takes both heights from its first node, so the line stays
        // level whatever y the mark's own node has.
        if (graph.nodes[chain.back()].mark) {
            // Level into the mark beside its box.
            const int y = graph.nodes[chain[0]].y + offsets[0];
            arrow.points = {{layout.boxes[arrow.from].rect.Right(), y}, {layout.boxes[arrow.to].rect.left, y}};
            continue;
        }
        // Through each node of its chain the arrow runs level, from the side it comes in
        // to the side it goes on; it slopes only between columns.
        for (std::size_t i = 0; i < chain.size(); ++i) {
            const TLayerNode& node = graph.nodes[chain[i]];
            const int y = node.y + offsets[i];
            const int enter = graph.enter[node.column];
            const int right = graph.right[node.column];
            const TRect* box = node.kind == TNodeKind::Box ? &layout.boxes[node.box].rect : nullptr;
            if (i > 0) {
                // A chain may run leftwards too, and then a column is entered at its right side
                // and left at its enter side.
                const bool rightwards = graph.nodes[chain[i - 1]].column < node.column;
                points.push_back({rightwards ? enter : right, y});
                if (box != nullptr)
                    points.push_back({rightwards ? box->left : box->Right(), y});
            }
            if (i + 1 < chain.size()) {
                const bool rightwards = node.column < graph.nodes[chain[i + 1]].column;
                if (box != nullptr)
                    points.push_back({rightwards ? box->Right() : box->left, y});
                // Where the arrow turns back, the side it goes on from is the side it came in by,
                // already added above; coming rightwards and going on leftwards, both are enter.
                const bool turns = i > 0 && (graph.nodes[chain[i - 1]].column < node.column) != rightwards;
                if (!turns)
                    points.push_back({rightwards ? right : enter, y});
            }
        }
        // Points within a straight run are dropped.
        arrow.points.clear();
        arrow.points.reserve(points.size());
        for (const TPoint& point : points) {
            if (!arrow.points.empty() && arrow.points.back() == point)
                continue;
            const std::size_t n = arrow.points.size();
            if (n >= 2) {
                const TPoint p = arrow.points[n - 2];
                const TPoint q = arrow.points[n - 1];
                // Zero when the three points lie on one line: (0,10), (20,10), (50,10) give 20 * 0
                // - 0 * 50 = 0, and the middle point gives way to (50,10).
                const long long cross = static_cast<long long>(q.x - p.x) * (point.y - p.y) -
                                        static_cast<long long>(q.y - p.y) * (point.x - p.x);
                // A zero cross product also fits a line that doubles back. From (0,10) over
                // (20,10) to (5,10) the x product is 20 * -15, below zero, so the turning point is
                // kept.
                const bool onward = (q.x - p.x) * (point.x - q.x) >= 0 && (q.y - p.y) * (point.y - q.y) >= 0;
                if (cross == 0 && onward) {
                    arrow.points.back() = point;
                    continue;
                }
            }
            arrow.points.push_back(point);
        }
    }
}

// The head is a triangle: the tip, then two back corners on either side of the last segment. The
// arrow needs at least two points, as the direction comes from the last two.
std::vector<TPoint> ArrowHead(const TLayoutArrow& arrow, int length, int halfWidth)
{
    const TPoint tip = arrow.points.back();
    const TPoint before = arrow.points[arrow.points.size() - 2];
    const double dx = tip.x - before.x;
    const double dy = tip.y - before.y;
    // Two equal end points would divide by zero; with 1.0 the direction becomes (0,0) and the
    // corners fall on the tip. Distinct whole-number points are at least 1 apart, so for them
    // nothing changes.
    const double norm = std::max(1.0, std::hypot(dx, dy));
    const double ux = dx / norm;
    const double uy = dy / norm;
    // Steps back from the tip by along and sideways by across. For a segment from (0,10) to
    // (30,10), length 8 and half width 4, the corners are (22,6) and (22,14).
    const auto at = [&](double along, double across) {
        return TPoint{static_cast<int>(std::lround(tip.x - ux * along - uy * across)),
                      static_cast<int>(std::lround(tip.y - uy * along + ux * across))};
    };
    return {tip, at(length, -halfWidth), at(length, halfWidth)};
}

}  // namespace tarvik
