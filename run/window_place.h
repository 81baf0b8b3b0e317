// Where a window that the main window opens (the campaign map) stands when it opens: the
// same rule in both windows, in screen pixels, frames included.
#pragma once

#include "run/window_row.h"  // TPixelRect

namespace tarvik {

// A window of `width` x `height` opened from the window at `main`, on the work area
// `work` of its monitor: never larger than the work area; beside the main window, on its
// right, where the work area has room there for at least half the window's width (moved
// left as far as it must to stay on the work area), otherwise at the work area's right
// edge; level with the main window's top as far as the work area allows.
TPixelRect PlaceBesideMainWindow(const TPixelRect& work, const TPixelRect& main, int width, int height);

}  // namespace tarvik
