// Screen density, read through calls that every Windows since 7 has: the per-window
// density where the system knows it (Windows 10 1607 and later, Wine), else the system's.
#pragma once

#include <windows.h>

namespace tarvik::win32 {

inline constexpr UINT kDesignedDpi = 96;

UINT SystemDpi();
UINT DpiOfWindow(HWND window);
// A system metric (such as SM_CXVSCROLL) for that density.
int MetricForDpi(int index, UINT dpi);

}  // namespace tarvik::win32
