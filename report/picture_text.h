// The texts of the saved pictures (the map's and the history chart's SVG files): DejaVu
// Sans at kPictureTextPixels, measured from its advance widths, so that every machine
// lays a picture out alike. The windows draw their texts at the same size in a font of
// their own.
#pragma once

#include <string_view>

#include "report/geometry.h"

namespace tarvik {

inline constexpr int kPictureTextPixels = 12;

// The step between the lines of DejaVu Sans at kPictureTextPixels: its ascent and
// descent, and 2 pixels more apart.
int DejaVuLineHeight();

// DejaVu Sans at kPictureTextPixels, in the middle of lines DejaVuLineHeight() apart.
TTextLine DejaVuTextLine();

// The width of a text in DejaVu Sans at kPictureTextPixels, rounded up, plus one pixel
// as the windows measure.
int DejaVuTextWidth(std::string_view text);

}  // namespace tarvik
