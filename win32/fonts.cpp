/*
 * Makes, measures and frees GDI fonts; a font from MakeFont belongs to the caller until it is
 * deleted.
 */
#include "fonts.h"

namespace tarvik::win32 {

HFONT MakeFont(const wchar_t* face, int height, bool bold)
{
    LOGFONTW font{};
    font.lfHeight = height;
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = DEFAULT_QUALITY;
    lstrcpynW(font.lfFaceName, face, LF_FACESIZE);
    return CreateFontIndirectW(&font);
}

int TextHeight(HFONT font)
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    // The font must leave the DC again, because DeleteObject fails on a font still selected.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return metrics.tmHeight;
}

void FreeFont(HFONT& font)
{
    if (font != nullptr)
        DeleteObject(font);
    font = nullptr;
}

}  // namespace tarvik::win32
