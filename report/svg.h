// Any drawing as an SVG 1.1 file: a rectangle of the background first, then one element
// a part, whole-pixel coordinates (strokes of an odd width on half pixels where the
// drawing asks), no transforms; a rectangle's name as data-box, a polyline's as id with
// data-from and data-to (and data-best on the best way), a text's box or arrow as
// data-in or data-of, the legend's parts in <g data-legend="">. Texts are UTF-8 through
// the Windows-1252 table; control bytes become U+FFFD.
#pragma once

#include <string>

#include "report/drawing.h"

namespace tarvik {

std::string DrawingAsSvg(const TDrawing& drawing);

}  // namespace tarvik
