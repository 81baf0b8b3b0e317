/*
 * Finds the density of a window and the metrics that go with it, using newer system calls where
 * user32.dll exports them and the screen's own density otherwise.
 */
#include "dpi.h"

namespace tarvik::win32 {

UINT SystemDpi()
{
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : kDesignedDpi;
}

UINT DpiOfWindow(HWND window)
{
    using TGetDpiForWindow = UINT(WINAPI*)(HWND);
    // Looked up by name once and kept; null where the system lacks the call.
    static const auto getDpiForWindow = reinterpret_cast<TGetDpiForWindow>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpiForWindow != nullptr && window != nullptr) {
        const UINT dpi = getDpiForWindow(window);
        if (dpi != 0)
            return dpi;
    }
    return SystemDpi();
}

int MetricForDpi(int index, UINT dpi)
{
    using TGetSystemMetricsForDpi = int(WINAPI*)(int, UINT);
    static const auto getMetric = reinterpret_cast<TGetSystemMetricsForDpi>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetSystemMetricsForDpi")));
    if (getMetric != nullptr)
        return getMetric(index, dpi);
    // Scales from the system's density: 16 pixels at 96 become 24 at 144.
    return MulDiv(GetSystemMetrics(index), static_cast<int>(dpi), static_cast<int>(SystemDpi()));
}

}  // namespace tarvik::win32
