// Where a window that the main window opens (the campaign map) stands when it opens: the
// same rule in both windows, in screen pixels, frames included.
#pragma once

namespace tarvik {

struct TScreenRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int Right() const { return left + width; }
    int Bottom() const { return top + height; }
    bool operator==(const TScreenRect&) const = default;
};

// A window of `width` x `height` opened from the window at `main`, on the work area
// `work` of its monitor: never larger than the work area; beside the main window, on its
// right, where the work area has room there for at least half the window's width (moved
// left as far as it must to stay on the work area), otherwise at the work area's right
// edge; level with the main window's top as far as the work area allows.
TScreenRect PlaceBesideMainWindow(const TScreenRect& work, const TScreenRect& main, int width, int height);

}  // namespace tarvik
