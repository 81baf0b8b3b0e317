/*
 * Checks a picture by plane geometry and reports what it finds as counts or lines of text; an
 * empty list means that no rule was broken. Layout arrows and boxes are first converted to double
 * coordinates. CountCrossings then compares segments pairwise, and BrokenRules tests arrows
 * against boxes and texts against texts and boxes. OverlappingTexts applies the same rectangle
 * test to the texts of a finished drawing.
 */
#include "testkit/picture_rules.h"

#include <algorithm>

namespace tarvik::testing {

namespace {

// The cross product of a-b and a-c: its sign tells on which side of the line a-b the point c lies,
// and zero means on the line. With a (0,0), b (4,0) and c (0,3) it is 12; with c (0,-3) it is -12.
double Turn(TPlanePoint a, TPlanePoint b, TPlanePoint c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// The border counts as inside here, unlike in ThroughInside, so a crossing right on a box's edge
// is left out of the count.
bool Inside(const TPlaneRect& rect, TPlanePoint p)
{
    return p.x >= rect.x && p.x <= rect.x + rect.width && p.y >= rect.y && p.y <= rect.y + rect.height;
}

TPlaneRect Plane(const TLayoutRect& rect)
{
    return {double(rect.x), double(rect.y), double(rect.width), double(rect.height)};
}

// Order is kept, so index a means the same arrow here and in layout.arrows; BrokenRules relies on
// that to find the label.
std::vector<TPlaneArrow> PlaneArrows(const TMapLayout& layout)
{
    std::vector<TPlaneArrow> arrows;
    for (const TLayoutArrow& arrow : layout.arrows) {
        TPlaneArrow plane{{}, arrow.from, arrow.to};
        for (const TLayoutPoint p : arrow.points)
            plane.points.push_back({double(p.x), double(p.y)});
        arrows.push_back(std::move(plane));
    }
    return arrows;
}

// Whether segment a-b passes through the inside of `rect` (not merely along its border).
bool ThroughInside(const TPlaneRect& rect, TPlanePoint a, TPlanePoint b)
{
    // Clip the segment to the open rectangle (Liang-Barsky).
    double t0 = 0, t1 = 1;
    // A point of the segment is a + t * (dx, dy) with t in 0..1. It lies inside the left, right,
    // top and bottom edges where p[i] * t < q[i].
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - rect.x, rect.x + rect.width - a.x, a.y - rect.y, rect.y + rect.height - a.y};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this edge. On the edge or beyond it, no part can be inside;
        // otherwise this edge sets no limit, and dividing by zero is avoided.
        if (p[i] == 0) {
            if (q[i] <= 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p enters across this edge and raises the start; a positive one leaves and
        // lowers the end.
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    // For a 10 by 10 box at (0,0), the segment (-5,5) to (15,5) keeps t from 0.25 to 0.75, so it
    // passes through. Touching a corner leaves a length of zero, and the small margin absorbs
    // rounding.
    return t1 - t0 > 1e-9;
}

// Strict comparisons: rectangles that merely share an edge do not overlap.
bool Overlap(const TLayoutRect& a, const TLayoutRect& b)
{
    return a.x < b.Right() && b.x < a.Right() && a.y < b.Bottom() && b.y < a.Bottom();
}

}  // namespace

std::size_t CountCrossings(const std::vector<TPlaneArrow>& arrows, const std::vector<TPlaneRect>& boxes)
{
    std::size_t crossings = 0;
    // Starting j after i takes each pair of arrows once and no arrow against itself. Two arrows
    // that cross in several places count several times.
    for (std::size_t i = 0; i < arrows.size(); ++i)
        for (std::size_t j = i + 1; j < arrows.size(); ++j) {
            const std::vector<TPlanePoint>& a = arrows[i].points;
            const std::vector<TPlanePoint>& b = arrows[j].points;
            for (std::size_t s = 1; s < a.size(); ++s)
                for (std::size_t t = 1; t < b.size(); ++t) {
                    const TPlanePoint p = a[s - 1], q = a[s], r = b[t - 1], u = b[t];
                    const double d1 = Turn(p, q, r), d2 = Turn(p, q, u), d3 = Turn(r, u, p), d4 = Turn(r, u, q);
                    // Both segments must have their ends strictly on opposite sides of the other.
                    // One that only touches the other, or lies along it, gives a zero and is not
                    // counted.
                    if (!(((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))))
                        continue;
                    // The signs of d3 and d4 differ here, so the divisor is not zero. With d3 = 6
                    // and d4 = -2, the crossing lies 0.75 of the way from p to q.
                    const double along = d3 / (d3 - d4);
                    const TPlanePoint at{p.x + along * (q.x - p.x), p.y + along * (q.y - p.y)};
                    if (std::none_of(boxes.begin(), boxes.end(),
                                     [&](const TPlaneRect& box) { return Inside(box, at); }))
                        ++crossings;
                }
        }
    return crossings;
}

std::size_t CountCrossings(const TMapLayout& layout)
{
    std::vector<TPlaneRect> boxes;
    for (const TLayoutBox& box : layout.boxes)
        boxes.push_back(Plane(box.rect));
    return CountCrossings(PlaneArrows(layout), boxes);
}

std::vector<std::string> BrokenRules(const TMapLayout& layout, const TMeasureText& measure, int lineHeight)
{
    std::vector<std::string> broken;
    const std::vector<TPlaneArrow> arrows = PlaneArrows(layout);
    for (std::size_t a = 0; a < arrows.size(); ++a)
        for (std::size_t b = 0; b < layout.boxes.size(); ++b) {
            // An arrow has to reach its own two boxes, so they are exempt; from and to are indices
            // into layout.boxes.
            if (b == arrows[a].from || b == arrows[a].to)
                continue;
            const std::vector<TPlanePoint>& points = arrows[a].points;
            // Tested by segment, so an arrow with two segments through one box gives two lines.
            for (std::size_t s = 1; s < points.size(); ++s)
                if (ThroughInside(Plane(layout.boxes[b].rect), points[s - 1], points[s]))
                    broken.push_back("arrow " + std::to_string(a) + " (" + layout.arrows[a].label.text +
                                     ") passes through box " + std::to_string(b));
        }

    // `label` marks an arrow's text. Only those are tested against boxes, because a box's own
    // lines are meant to lie within it.
    struct TPlaced {
        TLayoutRect rect;
        std::string what;
        bool label;
    };
    std::vector<TPlaced> texts;
    for (std::size_t b = 0; b < layout.boxes.size(); ++b)
        for (const TLayoutText& line : layout.boxes[b].lines)
            texts.push_back({{line.at.x, line.at.y, measure(line.text), lineHeight}, line.text, false});
    for (const TLayoutArrow& arrow : layout.arrows) {
        const TLayoutText& label = arrow.label;
        texts.push_back({{label.at.x, label.at.y, measure(label.text), lineHeight}, label.text, true});
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            if (Overlap(texts[i].rect, texts[j].rect))
                broken.push_back("text \"" + texts[i].what + "\" overlaps \"" + texts[j].what + "\"");
        // Labels are held against every box, the arrow's own start and end included.
        if (texts[i].label)
            for (std::size_t b = 0; b < layout.boxes.size(); ++b)
                if (Overlap(texts[i].rect, layout.boxes[b].rect))
                    broken.push_back("label \"" + texts[i].what + "\" overlaps box " + std::to_string(b));
    }
    return broken;
}

std::vector<std::string> OverlappingTexts(const TDrawing& drawing)
{
    // The pointers refer into drawing.items, which stays unchanged during the call.
    std::vector<const TDrawnText*> texts;
    for (const TDrawnItem& item : drawing.items)
        if (const auto* text = std::get_if<TDrawnText>(&item))
            texts.push_back(text);
    const auto rect = [](const TDrawnText& text) {
        // Size 12 on baseline 100 spans 88 to 104: 12 above the baseline and 4 below.
        return TLayoutRect{text.x, text.baseline - text.size, text.width, text.size + text.size / 3};
    };
    std::vector<std::string> overlapping;
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            if (Overlap(rect(*texts[i]), rect(*texts[j])))
                overlapping.push_back("text \"" + texts[i]->text + "\" overlaps \"" + texts[j]->text + "\"");
    return overlapping;
}

}  // namespace tarvik::testing
