// A window's frame as the user sees it, known only once the window is shown: the system
// (or a window manager) may draw it other than the frame the window assumed, or move the
// window as it frames it. The windows are placed and sized again then, by the same rule.
#pragma once

#include <functional>
#include <optional>

#include <windows.h>

#include "report/geometry.h"

namespace tarvik::win32 {

// The frame as the user sees it: the bounds of the frame drawn where the system keeps
// them (the Desktop Window Manager's extended frame bounds, which leave out the invisible
// borders for resizing), else the window's rectangle.
TRect SeenFrameOf(HWND window);

// The rule's place for a frame as seen of `width` x `height`.
using TFramePlace = std::function<TRect(int width, int height)>;

// A window asked to stand at `asked` (its rectangle, frame included), whose rectangle is
// `rect` and whose frame is seen at `seen` once shown: where the frame as seen is at
// `asked`, none; otherwise the rectangle that puts the frame as seen at the place `place`
// gives for the size it takes around the client area asked for.
std::optional<TRect> PlacedAgain(const TRect& asked, const TRect& rect, const TRect& seen, const TFramePlace& place);

// `window`, asked to stand at `asked` and now shown, placed and sized again as
// PlacedAgain says; true when it moved. Nothing for a window hidden or minimised.
bool PlaceAgainOnceFramed(HWND window, const TRect& asked, const TFramePlace& place);

}  // namespace tarvik::win32
