// Where the windows stand on the screen, the same rules in both windows: the main window
// when it opens, the picture windows (the campaign map, the history) that it opens, and
// where a picture view opens scrolled to. In the screen's pixels, frames included.
#pragma once

#include "run/window_row.h"  // TRect

namespace tarvik {

// The main window, `width` x `height` with its frame, on the work area `work` of its
// monitor whose pixels are `scale` device-independent pixels each (1.5 at 144 dots per
// inch): at its designed place, 148, 101 device-independent pixels, moved left and up
// just enough to lie wholly on the work area, never off the work area's top left; no
// wider and no taller than the work area (a row of controls wider than the work area then
// scrolls).
TRect PlaceMainWindow(const TRect& work, double scale, int width, int height);

// The band of the main window's row of controls on the screen: across `main` (the window
// with its frame) from its top, caption included, down to `rowBottom`, the screen's y of
// the row's bottom. Load Saved Game lies in it.
TRect RowBandOf(const TRect& main, int rowBottom);

// A picture window that wants to be `width` x `height` with its frame (the picture at
// actual size and the window around it), opened from the main window at `main`, whose row
// of controls is the band `row` (RowBandOf), on the work area `work`:
// - never larger than the work area less the band's height, its frame included;
// - beside the main window, on its right or else on its left, where at least half of it
//   fits there, level with the main window's top as far as the work area allows and moved
//   onto the work area; where that covers the band, below the band when it fits there;
// - otherwise below the band where all of it fits there, else on the side of the band
//   (below, right, left or above it, in that order where they tie) that gives it the most
//   room, as large as that side allows.
// It never covers the part of the band on the work area, and never leaves the work area.
TRect PlacePictureWindow(const TRect& work, const TRect& main, const TRect& row, int width, int height);

// A view's scroll position: the picture's pixel at the view's top left.
struct TScroll {
    int x = 0;
    int y = 0;
    bool operator==(const TScroll&) const = default;
};

// Where a view of `viewWidth` x `viewHeight` on a picture of `pictureWidth` x
// `pictureHeight` opens scrolled (all at the zoom on show): `target` stands `margin`
// pixels from the view's left edge and in the middle of its height, as far as the
// picture allows; a picture that fits the view is not scrolled.
TScroll ScrollToShow(const TRect& target, int pictureWidth, int pictureHeight, int viewWidth, int viewHeight,
                     int margin);

}  // namespace tarvik
