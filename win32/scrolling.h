// The windows' scroll bars: where a request from a bar or the keyboard takes the view,
// and a bar set to the view.
#pragma once

#include <optional>

#include <windows.h>

namespace tarvik::win32 {

// The position a scroll request (the low word of WM_HSCROLL's or WM_VSCROLL's wParam)
// asks for on a bar that `info` describes (SIF_ALL): a line is `line` pixels, a page the
// bar's page, a drag the thumb's track position. Not clamped to the bar's range: the
// caller keeps its view inside the picture. No position for a request that moves
// nothing (SB_ENDSCROLL).
std::optional<int> RequestedScrollPosition(const SCROLLINFO& info, WPARAM request, int line);

// The position that a scroll request asks for on `window`'s bar `bar` (SB_HORZ or
// SB_VERT), as RequestedScrollPosition reads it on the bar's state, kept within the
// bar's range; nothing where the bar has no state or the request moves nothing.
std::optional<int> RequestedPositionOn(HWND window, int bar, WPARAM request, int line);

// Sets `window`'s bar to a view of `page` pixels at `position` within `range` pixels,
// and redraws the bar.
void SetScrollBar(HWND window, int bar, int range, int page, int position);

}  // namespace tarvik::win32
