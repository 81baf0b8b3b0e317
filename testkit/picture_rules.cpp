/*
 * Measures drawings of boxes, polylines and texts, and the colours in them. The overloads that
 * take a TMapLayout turn its rectangles and points into doubles and pass them to the plane
 * versions, so both are reckoned by the same code. The checks that return strings give an empty
 * list when they find nothing. The colour functions work on linear light made by Linear, and
 * AsSeen goes back to bytes through Encoded. No state is kept between calls.
 */
#include "testkit/picture_rules.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tarvik::testing {

namespace {

// A cross product whose sign tells on which side of the line a-b the point c lies; 0 means on it.
// With a (0, 0) and b (10, 0), c (5, 3) gives 30 and c (5, -3) gives -30.
double Turn(TPlanePoint a, TPlanePoint b, TPlanePoint c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// The border counts as inside, unlike in Overlap, so CountCrossings leaves out a crossing that
// lies exactly on a box's edge.
bool Inside(const TPlaneRect& rect, TPlanePoint p)
{
    return p.x >= rect.x && p.x <= rect.x + rect.width && p.y >= rect.y && p.y <= rect.y + rect.height;
}

TPlaneRect Plane(const TRect& rect)
{
    return {double(rect.left), double(rect.top), double(rect.width), double(rect.height)};
}

// Keeps the order of layout.arrows; BrokenRules relies on that when it uses one index for both
// lists.
std::vector<TPlaneArrow> PlaneArrows(const TMapLayout& layout)
{
    std::vector<TPlaneArrow> arrows;
    for (const TLayoutArrow& arrow : layout.arrows) {
        TPlaneArrow plane{{}, arrow.from, arrow.to};
        for (const TPoint p : arrow.points)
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
    const double dx = b.x - a.x, dy = b.y - a.y;
    // The point at t along the segment is within side i while t * p[i] < q[i], so a negative p[i]
    // bounds t from below and a positive one from above.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - rect.x, rect.x + rect.width - a.x, a.y - rect.y, rect.y + rect.height - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            // Parallel to this side: a q[i] of 0 means on the border, which is not the inside.
            if (q[i] <= 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    // For a box from (0, 0) to (10, 10), the segment from (-10, 5) to (30, 5) gives t0 0.25 and t1
    // 0.5, so it passes through. A touched corner leaves a span of about 0, which the margin keeps
    // from counting after rounding.
    return t1 - t0 > 1e-9;
}

bool Overlap(const TRect& a, const TRect& b)
{
    return a.left < b.Right() && b.left < a.Right() && a.top < b.Bottom() && b.top < a.Bottom();
}

}  // namespace

std::size_t CountCrossings(const std::vector<TPlaneArrow>& arrows, const std::vector<TPlaneRect>& boxes)
{
    std::size_t crossings = 0;
    for (std::size_t i = 0; i < arrows.size(); ++i)
        for (std::size_t j = i + 1; j < arrows.size(); ++j) {
            const std::vector<TPlanePoint>& a = arrows[i].points;
            const std::vector<TPlanePoint>& b = arrows[j].points;
            for (std::size_t s = 1; s < a.size(); ++s)
                for (std::size_t t = 1; t < b.size(); ++t) {
                    const TPlanePoint p = a[s - 1], q = a[s], r = b[t - 1], u = b[t];
                    const double d1 = Turn(p, q, r), d2 = Turn(p, q, u), d3 = Turn(r, u, p), d4 = Turn(r, u, q);
                    // Both segments must have the other's ends strictly on opposite sides. A 0
                    // fails the test, so arrows that only touch, share an end or run along each
                    // other do not count.
                    if (!(((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))))
                        continue;
                    // d3 and d4 have opposite signs here, so the divisor is not 0. With d3 30 and
                    // d4 -10 the crossing lies 0.75 of the way from p to q.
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

std::vector<std::string> OverlappingBoxes(const std::vector<TPlaneRect>& boxes)
{
    std::vector<std::string> overlapping;
    for (std::size_t a = 0; a < boxes.size(); ++a)
        for (std::size_t b = a + 1; b < boxes.size(); ++b) {
            const TPlaneRect& p = boxes[a];
            const TPlaneRect& q = boxes[b];
            if (p.x < q.x + q.width && q.x < p.x + p.width && p.y < q.y + q.height && q.y < p.y + p.height)
                overlapping.push_back("box " + std::to_string(a) + " overlaps box " + std::to_string(b));
        }
    return overlapping;
}

// Reports arrows through boxes first, then overlapping boxes, then texts. An arrow gets a line for
// each of its segments that enters a foreign box, so one route can give several.
std::vector<std::string> BrokenRules(const TMapLayout& layout, const TMeasureText& measure, int lineHeight)
{
    std::vector<std::string> broken;
    const std::vector<TPlaneArrow> arrows = PlaneArrows(layout);
    for (std::size_t a = 0; a < arrows.size(); ++a)
        for (std::size_t b = 0; b < layout.boxes.size(); ++b) {
            if (b == arrows[a].from || b == arrows[a].to)
                continue;
            const std::vector<TPlanePoint>& points = arrows[a].points;
            for (std::size_t s = 1; s < points.size(); ++s)
                if (ThroughInside(Plane(layout.boxes[b].rect), points[s - 1], points[s]))
                    broken.push_back("arrow " + std::to_string(a) + " (" + layout.arrows[a].label.text +
                                     ") passes through box " + std::to_string(b));
        }

    std::vector<TPlaneRect> boxes;
    for (const TLayoutBox& box : layout.boxes)
        boxes.push_back(Plane(box.rect));
    for (std::string& overlap : OverlappingBoxes(boxes))
        broken.push_back(std::move(overlap));

    struct TPlaced {
        TRect rect;
        std::string what;
        bool label;
    };
    // Box lines and labels share one list so that each text is compared with all the others. Only
    // labels are also checked against boxes, since a line would overlap the box it is written in.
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
        if (texts[i].label)
            for (std::size_t b = 0; b < layout.boxes.size(); ++b)
                if (Overlap(texts[i].rect, layout.boxes[b].rect))
                    broken.push_back("label \"" + texts[i].what + "\" overlaps box " + std::to_string(b));
    }
    return broken;
}

std::vector<std::string> OverlappingTexts(const TDrawing& drawing)
{
    std::vector<const TDrawnText*> texts;
    for (const TDrawnItem& item : drawing.items)
        if (const auto* text = std::get_if<TDrawnText>(&item))
            texts.push_back(text);
    const auto rect = [](const TDrawnText& text) {
        // A size of 12 on a baseline of 100 gives a rectangle from 88 down to 104.
        return TRect{text.x, text.baseline - text.size, text.width, text.size + text.size / 3};
    };
    std::vector<std::string> overlapping;
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            if (Overlap(rect(*texts[i]), rect(*texts[j])))
                overlapping.push_back("text \"" + texts[i]->text + "\" overlaps \"" + texts[j]->text + "\"");
    return overlapping;
}

namespace {

constexpr double kPi = 3.14159265358979323846;

double Linear(std::uint8_t channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The inverse of Linear. The clamp is needed because the matrices in AsSeen have negative entries:
// pure blue under deuteranopia gives a red of -0.227968, which becomes 0.
std::uint8_t Encoded(double linear)
{
    const double c = std::clamp(linear, 0.0, 1.0);
    const double encoded = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
    return static_cast<std::uint8_t>(std::lround(255 * encoded));
}

struct TLab {
    double l, a, b;
};

// Goes from linear sRGB through XYZ to CIELAB. Dividing by the D65 white point gives white an l of
// 100 and greys an a and b of about 0.
TLab LabOf(TColour colour)
{
    const double r = Linear(colour.red), g = Linear(colour.green), b = Linear(colour.blue);
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    // A straight line replaces the cube root for small t. The pieces meet at 216/24389, where both
    // give 6/29, so there is no jump.
    const auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double Degrees(double radians)
{
    const double d = radians * 180 / kPi;
    return d < 0 ? d + 360 : d;
}

double Radians(double degrees)
{
    return degrees * kPi / 180;
}

double Luminance(TColour colour)
{
    return 0.2126 * Linear(colour.red) + 0.7152 * Linear(colour.green) + 0.0722 * Linear(colour.blue);
}

}  // namespace

TColour AsSeen(TColour colour, TVision vision)
{
    using TMatrix = std::array<std::array<double, 3>, 3>;
    // Each row of the two matrices adds up to 1 within rounding, so greys come out as they went
    // in.
    constexpr TMatrix kDeuteranopia = {
        {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
    constexpr TMatrix kProtanopia = {
        {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
    if (vision == TVision::Normal)
        return colour;
    const TMatrix& m = vision == TVision::Deuteranopia ? kDeuteranopia : kProtanopia;
    const double in[3] = {Linear(colour.red), Linear(colour.green), Linear(colour.blue)};
    double out[3];
    for (std::size_t i = 0; i < 3; ++i)
        out[i] = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2];
    return {Encoded(out[0]), Encoded(out[1]), Encoded(out[2])};
}

double Ciede2000(TColour first, TColour second)
{
    const TLab p = LabOf(first), q = LabOf(second);
    const double c1 = std::hypot(p.a, p.b), c2 = std::hypot(q.a, q.b);
    const double meanC7 = std::pow((c1 + c2) / 2, 7);
    // g stretches the a axis for dull colours: 0.5 at a mean chroma of 0, about 0.15 at 25, near 0
    // for vivid ones.
    const double g = 0.5 * (1 - std::sqrt(meanC7 / (meanC7 + std::pow(25.0, 7))));
    const double a1 = (1 + g) * p.a, a2 = (1 + g) * q.a;
    const double c1p = std::hypot(a1, p.b), c2p = std::hypot(a2, q.b);
    const double h1p = c1p == 0 ? 0 : Degrees(std::atan2(p.b, a1));
    const double h2p = c2p == 0 ? 0 : Degrees(std::atan2(q.b, a2));
    const double dL = q.l - p.l, dC = c2p - c1p;
    double dh = 0;
    if (c1p * c2p != 0) {
        dh = h2p - h1p;
        // Takes the short way round the circle: from 350 to 10 is -340, which becomes 20.
        dh = dh > 180 ? dh - 360 : dh < -180 ? dh + 360 : dh;
    }
    const double dH = 2 * std::sqrt(c1p * c2p) * std::sin(Radians(dh / 2));
    const double meanL = (p.l + q.l) / 2, meanCp = (c1p + c2p) / 2;
    // With a grey in the pair, whose hue is set to 0, the sum is just the other colour's hue.
    // Otherwise the mean lies on the shorter arc: 350 and 10 give (360 - 360) / 2 = 0, not 180.
    double meanH = h1p + h2p;
    if (c1p * c2p != 0)
        meanH = std::abs(h1p - h2p) <= 180 ? (h1p + h2p) / 2
                : h1p + h2p < 360          ? (h1p + h2p + 360) / 2
                                           : (h1p + h2p - 360) / 2;
    const double t = 1 - 0.17 * std::cos(Radians(meanH - 30)) + 0.24 * std::cos(Radians(2 * meanH)) +
                     0.32 * std::cos(Radians(3 * meanH + 6)) - 0.20 * std::cos(Radians(4 * meanH - 63));
    // theta peaks at 30 for a mean hue of 275, in the blues; away from there it fades, and the
    // cross term rt with it.
    const double theta = 30 * std::exp(-std::pow((meanH - 275) / 25, 2));
    const double meanCp7 = std::pow(meanCp, 7);
    const double rc = 2 * std::sqrt(meanCp7 / (meanCp7 + std::pow(25.0, 7)));
    const double sl = 1 + 0.015 * std::pow(meanL - 50, 2) / std::sqrt(20 + std::pow(meanL - 50, 2));
    const double sc = 1 + 0.045 * meanCp;
    const double sh = 1 + 0.015 * meanCp * t;
    const double rt = -std::sin(Radians(2 * theta)) * rc;
    return std::sqrt(std::pow(dL / sl, 2) + std::pow(dC / sc, 2) + std::pow(dH / sh, 2) + rt * (dC / sc) * (dH / sh));
}

double ContrastRatio(TColour a, TColour b)
{
    const double la = Luminance(a), lb = Luminance(b);
    // The 0.05 keeps the divisor above 0: white against black gives 1.05 / 0.05 = 21. The order of
    // the arguments does not matter.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double Turning(const std::vector<TPlaneArrow>& arrows)
{
    double turning = 0;
    for (const TPlaneArrow& arrow : arrows) {
        double before = 0;
        bool any = false;
        for (std::size_t i = 1; i < arrow.points.size(); ++i) {
            const double dx = arrow.points[i].x - arrow.points[i - 1].x;
            const double dy = arrow.points[i].y - arrow.points[i - 1].y;
            // A repeated point has no direction; the 0 from atan2(0, 0) would count as a bend.
            if (dx == 0 && dy == 0)
                continue;
            const double direction = std::atan2(dy, dx);
            if (any) {
                double change = std::abs(direction - before);
                // atan2 jumps at 180 degrees: directions of 170 and -170 are 340 apart but bend by
                // 20.
                if (change > kPi)
                    change = 2 * kPi - change;
                turning += change * 180 / kPi;
            }
            before = direction;
            any = true;
        }
    }
    return turning;
}

double Turning(const TMapLayout& layout)
{
    return Turning(PlaneArrows(layout));
}

double Room(const std::vector<TPlaneArrow>& arrows, const std::vector<TPlaneRect>& boxes,
            const std::vector<TPlaneRect>& scenarios)
{
    double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
    const auto take = [&](double x, double y) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    };
    for (const TPlaneRect& box : boxes) {
        take(box.x, box.y);
        take(box.x + box.width, box.y + box.height);
    }
    for (const TPlaneArrow& arrow : arrows)
        for (const TPlanePoint& p : arrow.points)
            take(p.x, p.y);
    double area = 0;
    for (const TPlaneRect& box : scenarios)
        area += box.width * box.height;
    // Bounds of 200 by 100 and scenario boxes of 2000 in all give 10 * 20000 / 2000 = 100. Without
    // any scenario area the result is 0, which avoids a division by 0.
    return area == 0 ? 0 : 10 * (right - left) * (bottom - top) / area;
}

double Room(const TMapLayout& layout)
{
    std::vector<TPlaneRect> boxes, scenarios;
    for (const TLayoutBox& box : layout.boxes) {
        boxes.push_back(Plane(box.rect));
        if (box.kind == TBoxKind::Scenario)
            scenarios.push_back(Plane(box.rect));
    }
    return Room(PlaneArrows(layout), boxes, scenarios);
}

std::vector<std::string> OutOfOrder(const TMapLayout& layout)
{
    std::vector<std::string> broken;
    // Each side's leaving arrows, from the top.
    std::vector<std::vector<std::size_t>> sides(2 * layout.boxes.size());
    for (std::size_t a = 0; a < layout.arrows.size(); ++a) {
        const TLayoutArrow& arrow = layout.arrows[a];
        // The first segment decides the side, so each arrow needs at least two points; one that
        // starts straight up or down counts as left. Box 3 has side 6 on its left and 7 on its
        // right.
        const bool right = arrow.points[1].x > arrow.points[0].x;
        sides[2 * arrow.from + (right ? 1 : 0)].push_back(a);
    }
    const auto rank = [&](std::size_t a) {
        const TLayoutArrow& arrow = layout.arrows[a];
        // Outcome 1 ranks 2 for the way when its flag is set and 3 for the way when clear.
        return 2 * arrow.outcome + (arrow.way == TArrowWay::FlagClear ? 1 : 0);
    };
    for (std::size_t s = 0; s < sides.size(); ++s) {
        std::vector<std::size_t>& side = sides[s];
        std::stable_sort(side.begin(), side.end(), [&](std::size_t a, std::size_t b) {
            return layout.arrows[a].points[0].y < layout.arrows[b].points[0].y;
        });
        const std::string where = "box " + std::to_string(s / 2) + (s % 2 == 1 ? " right" : " left");
        // Comparing neighbours is enough, since a list that is out of order has two neighbours
        // that are.
        for (std::size_t i = 1; i < side.size(); ++i)
            if (rank(side[i]) < rank(side[i - 1]))
                broken.push_back(where + ": " + layout.arrows[side[i]].label.text + " below " +
                                 layout.arrows[side[i - 1]].label.text);
        // j starts two places on, so a pair is reported only when at least one other arrow stands
        // between.
        for (std::size_t i = 0; i < side.size(); ++i)
            for (std::size_t j = i + 2; j < side.size(); ++j)
                if (layout.arrows[side[i]].outcome == layout.arrows[side[j]].outcome &&
                    layout.arrows[side[i]].way != TArrowWay::Always)
                    broken.push_back(where + ": a flag's ways apart, " + layout.arrows[side[i]].label.text);
    }
    return broken;
}

}  // namespace tarvik::testing
