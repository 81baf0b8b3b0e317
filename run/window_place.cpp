/*
 * Works out window rectangles and scroll positions by integer arithmetic on its arguments alone,
 * keeping no state. Sizes are cut to the work area first and positions clamped after, since the
 * limits of a position depend on the final size. The picture window's place is found by trying
 * candidates in order of preference, the largest side of the band being the last resort.
 */
#include "run/window_place.h"

#include <algorithm>
#include <array>

namespace tarvik {

namespace {

// Edges that only touch do not overlap, so a window whose top equals the band's bottom leaves the
// band uncovered.
bool Overlap(const TRect& a, const TRect& b)
{
    return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && a.left < b.Right() && b.left < a.Right() &&
           a.top < b.Bottom() && b.top < a.Bottom();
}

// The part of `a` within `b`; an empty rectangle at b's top left where there is none.
TRect Within(const TRect& a, const TRect& b)
{
    const int left = std::max(a.left, b.left);
    const int top = std::max(a.top, b.top);
    const int right = std::min(a.Right(), b.Right());
    const int bottom = std::min(a.Bottom(), b.Bottom());
    if (right <= left || bottom <= top)
        return {b.left, b.top, 0, 0};
    return {left, top, right - left, bottom - top};
}

// `from` to `to`, or `from` where `to` is below it.
int Clamped(int value, int from, int to)
{
    return std::max(from, std::min(value, to));
}

long long Area(const TRect& rect)
{
    // Widened before multiplying, so that the product cannot overflow int.
    return static_cast<long long>(rect.width) * rect.height;
}

}  // namespace

TRect PlaceMainWindow(const TRect& work, double scale, int width, int height)
{
    TRect placed;
    placed.width = Clamped(width, 0, work.width);
    placed.height = Clamped(height, 0, work.height);
    placed.left = Clamped(ScaledLength(kDesignedMainWindow.left, scale), work.left, work.Right() - placed.width);
    placed.top = Clamped(ScaledLength(kDesignedMainWindow.top, scale), work.top, work.Bottom() - placed.height);
    return placed;
}

TRect RowBandOf(const TRect& main, int rowBottom)
{
    return {main.left, main.top, main.width, std::max(0, rowBottom - main.top)};
}

TRect PlacePictureWindow(const TRect& work, const TRect& main, const TRect& row, int width, int height)
{
    // A row wholly off the work area gives a band of height 0 at the work area's top, so fitsBelow
    // holds and the roomiest side is never searched for.
    const TRect band = Within(row, work);
    const int w = Clamped(width, 0, work.width);
    const int h = Clamped(height, 0, work.height - band.height);
    const int levelTop = Clamped(main.top, work.top, work.Bottom() - h);
    const bool fitsBelow = band.Bottom() + h <= work.Bottom();

    // Beside the main window where at least half of it fits there.
    const std::array<bool, 2> roomBeside{2 * (work.Right() - main.Right()) >= w, 2 * (main.left - work.left) >= w};
    const std::array<int, 2> besideLeft{Clamped(main.Right(), work.left, work.Right() - w),
                                        Clamped(main.left - w, work.left, work.Right() - w)};
    // With w 1000, the work area ending at 1920 and main at 1400, the 520 pixels free are enough
    // (1040 >= 1000), but clamping puts the left edge at 920, over main. If that covers the band,
    // the window goes below it, or else the next side is tried.
    for (std::size_t side = 0; side < 2; ++side) {
        if (!roomBeside[side])
            continue;
        TRect beside{besideLeft[side], levelTop, w, h};
        if (!Overlap(beside, band))
            return beside;
        if (fitsBelow) {
            beside.top = band.Bottom();
            return beside;
        }
    }

    // The row stays in view: below it where all of it fits, else on its roomiest side.
    const int left = Clamped(main.left, work.left, work.Right() - w);
    if (fitsBelow)
        return {left, band.Bottom(), w, h};
    const int below = work.Bottom() - band.Bottom();
    const int right = std::max(0, std::min(w, work.Right() - band.Right()));
    const int leftRoom = std::max(0, std::min(w, band.left - work.left));
    const int above = std::max(0, std::min(h, band.top - work.top));
    const std::array<TRect, 4> sides{
        TRect{left, band.Bottom(), w, std::min(h, below)},
        TRect{band.Right(), levelTop, right, h},
        TRect{band.left - leftRoom, levelTop, leftRoom, h},
        TRect{left, band.top - above, w, above},
    };
    const TRect* roomiest = &sides[0];
    // Strictly larger, so that on a tie the earlier side stays chosen.
    for (const TRect& side : sides)
        if (Area(side) > Area(*roomiest))
            roomiest = &side;
    return *roomiest;
}

TScroll ScrollToShow(const TRect& target, int pictureWidth, int pictureHeight, int viewWidth, int viewHeight,
                     int margin)
{
    TScroll scroll;
    scroll.x = Clamped(target.left - margin, 0, pictureWidth - viewWidth);
    // A target at 500, 40 high, in a view of 400 gives (1000 + 40 - 400) / 2 = 320, both middles
    // at 520. For a picture lower than the view the upper limit is negative and Clamped returns 0.
    scroll.y = Clamped((2 * target.top + target.height - viewHeight) / 2, 0, pictureHeight - viewHeight);
    return scroll;
}

}  // namespace tarvik
