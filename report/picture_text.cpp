/*
 * Turns the font units of DejaVu Sans into whole pixels by integer arithmetic alone, so no
 * installed font is consulted.
 */
#include "report/picture_text.h"

#include "report/dejavu_widths.h"

namespace tarvik {

int DejaVuLineHeight()
{
    // At 12 pixels, 14 pixels of ascent and descent, and 2 more apart.
    return (kDejaVuAscent + kDejaVuDescent) * kPictureTextPixels / kDejaVuUnitsPerEm + 2;
}

TTextLine DejaVuTextLine()
{
    const int ascent = kDejaVuAscent * kPictureTextPixels / kDejaVuUnitsPerEm;
    const int descent = kDejaVuDescent * kPictureTextPixels / kDejaVuUnitsPerEm;
    return {kPictureTextPixels, (DejaVuLineHeight() - ascent - descent) / 2 + ascent};
}

int DejaVuTextWidth(std::string_view text)
{
    long long units = 0;
    for (const char c : text)
        units += kDejaVuAdvance[static_cast<unsigned char>(c)];
    // Adding one less than the em makes the division round up; an empty text still measures 1
    // pixel.
    return static_cast<int>((units * kPictureTextPixels + kDejaVuUnitsPerEm - 1) / kDejaVuUnitsPerEm) + 1;
}

}  // namespace tarvik
