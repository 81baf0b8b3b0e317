// An SVG file as a checker reads it: its elements with their attributes and texts, a
// polyline's points, and rsvg-convert's run over it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "testkit/child_process.h"

namespace tarvik::testing {

// One element of the file as written: its name, attributes and text, and the element
// it stands in (an index into the elements, or none for the root).
struct TSvgElement {
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    std::string name;
    std::map<std::string, std::string> attributes;
    std::string text;
    std::size_t parent = kNone;

    // A whole-number attribute; throws when it is missing or not a whole number.
    int Number(const std::string& attribute) const;
    // A coordinate, whole or half a pixel past; throws when it is missing or another number.
    double Place(const std::string& attribute) const;
};

std::vector<TSvgElement> ElementsOf(const std::string& svg);

struct TSvgPoint {
    double x, y;
};

// A polyline's or polygon's points.
std::vector<TSvgPoint> PointsOf(const TSvgElement& element);

// rsvg-convert rendering `svg` to a PNG file, both in `scratch`; `png` tells its size
// (0 when none was written). Throws where rsvg-convert is not installed.
struct TRendered {
    TChildResult run;
    std::uintmax_t png = 0;
};
TRendered RenderWithRsvgConvert(const std::string& svg, const std::filesystem::path& scratch);

}  // namespace tarvik::testing
