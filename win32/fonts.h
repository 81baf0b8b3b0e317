// The fonts the program's windows make for themselves, and the height of their text.
#pragma once

#include <windows.h>

namespace tarvik::win32 {

// `face` at `height` (a LOGFONT height: negative for the characters' own height in
// pixels), of the default character set and quality; null when the system refuses.
HFONT MakeFont(const wchar_t* face, int height, bool bold = false);

// Deletes `font` when there is one, and forgets it.
void FreeFont(HFONT& font);

// The height of a line of `font`'s text on the screen.
int TextHeight(HFONT font);

}  // namespace tarvik::win32
