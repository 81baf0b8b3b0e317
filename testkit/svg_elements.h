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

// One element of the file as written: its name, attributes and text.
struct TSvgElement {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string text;

    // A whole-number attribute; throws when it is missing or not a whole number.
    int Number(const std::string& attribute) const;
};

std::vector<TSvgElement> ElementsOf(const std::string& svg);

struct TSvgPoint {
    int x, y;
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
