// Any drawing as an SVG 1.1 file: its background as the first rectangle, whole-pixel
// coordinates (strokes of an odd width on half pixels where the drawing asks), no transforms, one element a part and a
// <g> a group; a rectangle's name as data-box, a polyline's as id with data-from and data-to, a text's box or arrow as
// data-in or data-of, and each part's own data attributes. Texts are UTF-8 through the
// Windows-1252 table; control bytes and the table's unassigned bytes become U+FFFD.
#pragma once

#include <string>

#include "report/drawing.h"

namespace tarvik {

std::string DrawingAsSvg(const TDrawing& drawing);

}  // namespace tarvik
