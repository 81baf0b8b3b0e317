#include "window_frame.h"

#include <dwmapi.h>

#include "child_controls.h"

namespace tarvik::win32 {

TRect SeenFrameOf(HWND window)
{
    RECT bounds{};
    if (IsWindowVisible(window) &&
        SUCCEEDED(DwmGetWindowAttribute(window, DWMWA_EXTENDED_FRAME_BOUNDS, &bounds, sizeof bounds)) &&
        bounds.right > bounds.left && bounds.bottom > bounds.top)
        return RectOf(bounds);
    return ScreenRectOf(window);
}

std::optional<TRect> PlacedAgain(const TRect& asked, const TRect& rect, const TRect& seen, const TFramePlace& place)
{
    if (seen == asked)
        return std::nullopt;
    // The frame as seen is this much larger than the rectangle (smaller for invisible
    // borders), whatever the client area has become.
    const int wider = seen.width - rect.width;
    const int taller = seen.height - rect.height;
    const TRect to = place(asked.width + wider, asked.height + taller);
    return TRect{to.left + rect.left - seen.left, to.top + rect.top - seen.top, to.width - wider, to.height - taller};
}

bool PlaceAgainOnceFramed(HWND window, const TRect& asked, const TFramePlace& place)
{
    if (window == nullptr || !IsWindowVisible(window) || IsIconic(window) || IsZoomed(window))
        return false;
    const std::optional<TRect> to = PlacedAgain(asked, ScreenRectOf(window), SeenFrameOf(window), place);
    if (!to || *to == ScreenRectOf(window))
        return false;
    MoveToPlace(window, *to);
    return true;
}

}  // namespace tarvik::win32
