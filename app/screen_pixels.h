// The work area in the device-independent pixels that widgets are placed in, narrowed
// where the screen's scale is fractional: Qt rounds a window's place and size to the
// screen's pixels each on its own, and the frame's sides too, so a window that just fits
// the work area as Qt reports it can end a pixel past the screen (1024 pixels at 1.5 are
// 682.67, reported as 683).
#pragma once

#include <QMargins>
#include <QRect>

#include "report/geometry.h"

class QScreen;

// The largest part of `work` (as Qt reports it at `ratio` device pixels a pixel) in
// which a window, framed by `frame` (as Qt reports it), lies wholly on the screen's own
// pixels of that work area however Qt rounds; `work` itself at a whole ratio.
QRect WorkAreaOnPixels(const QRect& work, double ratio, const QMargins& frame);

// The same for the work area of `screen`.
QRect WorkAreaOnPixels(const QScreen& screen, const QMargins& frame);

// Qt's rectangle as the placement rules take it: left, top, width and height.
inline tarvik::TRect RectOf(const QRect& rect)
{
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}
