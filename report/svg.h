// Any drawing as an SVG 1.1 file: whole-pixel coordinates, no transforms, one element a
// part; a rectangle's name as data-box, a polyline's as id with data-from and data-to,
// a text's box or arrow as data-in or data-of. Texts are UTF-8 through the Windows-1252
// table; control bytes and the table's unassigned bytes become U+FFFD.
#pragma once

#include <string>

#include "report/drawing.h"

namespace tarvik {

std::string DrawingAsSvg(const TDrawing& drawing);

}  // namespace tarvik
