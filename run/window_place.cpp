/*
 * Cuts a new window's size to the work area first, so that the position limits worked out from it
 * stay in order.
 */
#include "run/window_place.h"

#include <algorithm>

namespace tarvik {

TPixelRect PlaceBesideMainWindow(const TPixelRect& work, const TPixelRect& main, int width, int height)
{
    TPixelRect placed;
    placed.width = std::max(0, std::min(width, work.width));
    placed.height = std::max(0, std::min(height, work.height));
    const int rightmost = work.Right() - placed.width;
    // With work ending at 1920, main at 1500 and a width of 800, 420 is at least 400, so left
    // becomes 1120.
    const bool roomBeside = work.Right() - main.Right() >= placed.width / 2;
    placed.left = std::max(work.left, roomBeside ? std::min(main.Right(), rightmost) : rightmost);
    placed.top = std::clamp(main.top, work.top, work.Bottom() - placed.height);
    return placed;
}

}  // namespace tarvik
