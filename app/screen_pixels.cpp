// The work area narrowed for Qt's rounding to the screen's pixels.
#include "screen_pixels.h"

#include <algorithm>
#include <cmath>

#include <QScreen>

namespace {

// Qt maps a length of `logical` pixels to the nearest whole device pixel and back, so a
// reported length stands for device lengths in [(logical - 0.5) r, (logical + 0.5) r).
int FewestDevicePixels(int logical, double ratio)
{
    return static_cast<int>(std::ceil((logical - 0.5) * ratio));
}

int MostDevicePixels(int logical, double ratio)
{
    return static_cast<int>(std::ceil((logical + 0.5) * ratio)) - 1;
}

// How many device pixels past its exact image the frame's side of `logical` pixels can
// reach.
double SideSlack(int logical, double ratio)
{
    return logical == 0 ? 0.0 : std::max(0.0, MostDevicePixels(logical, ratio) - logical * ratio);
}

struct TSpan {
    int start;
    int end;  // one past the last
};

// One axis: the span of logical pixels whose window, its frame's sides `before` and
// `after`, rounds onto the device pixels that the reported span stands for at the least.
TSpan SpanOnPixels(int start, int length, double ratio, int before, int after)
{
    // The device span that the report stands for at the least.
    const int firstPixel = MostDevicePixels(start, ratio);
    const int endPixel = FewestDevicePixels(start, ratio) + FewestDevicePixels(length, ratio);
    // A window's start rounds to a pixel, its client's length to another: each can add
    // half a pixel, the frame's sides what their rounding hides.
    int first = start;
    while (std::lround(first * ratio) < firstPixel)
        ++first;
    const double slack = 1.0 + SideSlack(before, ratio) + SideSlack(after, ratio);
    const int end = static_cast<int>(std::floor((endPixel - slack) / ratio + 1e-9));
    return {first, std::max(first, end)};
}

}  // namespace

QRect WorkAreaOnPixels(const QRect& work, double ratio, const QMargins& frame)
{
    // At a whole ratio Qt's mapping of places and lengths is exact.
    if (!(ratio > 0) || ratio == std::floor(ratio))
        return work;
    const TSpan across = SpanOnPixels(work.x(), work.width(), ratio, frame.left(), frame.right());
    const TSpan down = SpanOnPixels(work.y(), work.height(), ratio, frame.top(), frame.bottom());
    return QRect(across.start, down.start, across.end - across.start, down.end - down.start);
}

QRect WorkAreaOnPixels(const QScreen& screen, const QMargins& frame)
{
    return WorkAreaOnPixels(screen.availableGeometry(), screen.devicePixelRatio(), frame);
}
