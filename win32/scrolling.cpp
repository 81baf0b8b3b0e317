/*
 * Turns scroll requests into view positions and sets the bars they are read from, whose minimum
 * SetScrollBar fixes at 0, the lower bound that RequestedPositionOn clamps to.
 */
#include "scrolling.h"

#include <algorithm>

namespace tarvik::win32 {

std::optional<int> RequestedScrollPosition(const SCROLLINFO& info, WPARAM request, int line)
{
    switch (LOWORD(request)) {
    case SB_LINEUP:
        return info.nPos - line;
    case SB_LINEDOWN:
        return info.nPos + line;
    case SB_PAGEUP:
        return info.nPos - static_cast<int>(info.nPage);
    case SB_PAGEDOWN:
        return info.nPos + static_cast<int>(info.nPage);
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // The request's high word carries only 16 bits of the thumb's position; nTrackPos has all
        // 32.
        return info.nTrackPos;
    case SB_TOP:
        return info.nMin;
    case SB_BOTTOM:
        return info.nMax;
    default:
        return std::nullopt;
    }
}

std::optional<int> RequestedPositionOn(HWND window, int bar, WPARAM request, int line)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    if (!GetScrollInfo(window, bar, &info))
        return std::nullopt;
    const std::optional<int> requested = RequestedScrollPosition(info, request, line);
    if (!requested)
        return std::nullopt;
    // The last position still fills the page: 0 to 999 with a page of 300 ends at 700, so
    // SB_BOTTOM's 999 becomes 700. A page larger than the range leaves only 0.
    return std::clamp(*requested, 0, std::max(0, info.nMax - static_cast<int>(info.nPage) + 1));
}

void SetScrollBar(HWND window, int bar, int range, int page, int position)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // nMax is inclusive: 1000 pixels run from 0 to 999.
    info.nMax = std::max(0, range - 1);
    info.nPage = static_cast<UINT>(page);
    info.nPos = position;
    SetScrollInfo(window, bar, &info, TRUE);
}

}  // namespace tarvik::win32
