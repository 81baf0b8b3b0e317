// The reading's progress: a captioned window without a close box, its label and its bar
// laid out at the owner's density and centred on it, on the owner's work area.
#include "reading_progress.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <commctrl.h>

#include "dpi.h"
#include "fonts.h"
#include "platform/files.h"
#include "run/messages.h"

namespace tarvik::win32 {

namespace {

constexpr wchar_t kReadingProgressClass[] = L"TarvikReadingProgress";

// At 96 dots per inch: the client area's width, the gap around the controls and the
// bar's height.
constexpr int kWidth = 320;
constexpr int kGap = 10;
constexpr int kBarHeight = 18;

constexpr TChildControl kControls[] = {
    {kReadingLabel, WC_STATICW, L"", SS_LEFT | SS_NOPREFIX},
    {kReadingBar, PROGRESS_CLASSW, nullptr, PBS_SMOOTH},
};

// Paint messages waiting for the thread's windows, handled now: the window is drawn
// though the reading keeps the loop from running. Input waits.
void DrawWaitingPaints()
{
    MSG message{};
    for (int i = 0; i < 64 && PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i)
        DispatchMessageW(&message);
}

}  // namespace

std::wstring ReadingProgressText(std::size_t read, std::size_t total)
{
    return platform::Utf8ToWide(tarvik::ReadingProgressText(read, total));
}

TReadingProgress::~TReadingProgress()
{
    Close();
}

bool TReadingProgress::Open(HWND owner)
{
    if (window_ != nullptr)
        return true;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!RegisterWindowClass(instance, kReadingProgressClass, TBaseWindow<TReadingProgress>::WindowProc))
        return false;
    const DWORD style = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;
    if (CreateWindowExW(WS_EX_DLGMODALFRAME, kReadingProgressClass, kReadingProgressTitle, style, 0, 0, 0, 0, owner,
                        nullptr, instance, this) == nullptr)
        return false;
    if (!MakeControls(window_, kControls)) {
        DestroyWindow(window_);
        return false;
    }

    // The label's line and the bar below it, at the owner's density.
    const UINT dpi = owner != nullptr ? DpiOfWindow(owner) : SystemDpi();
    fonts_.Apply(window_, kControls, dpi);
    const auto scaled = [dpi](int designed) { return MulDiv(designed, static_cast<int>(dpi), kDesignedDpi); };
    const int gap = scaled(kGap);
    const int width = scaled(kWidth);
    const int line = TextHeight(fonts_.ControlFont());
    MoveWindow(Control(kReadingLabel), gap, gap, width - 2 * gap, line, FALSE);
    MoveWindow(Control(kReadingBar), gap, gap + line + gap / 2, width - 2 * gap, scaled(kBarHeight), FALSE);
    const SIZE framed = FramedSize(window_, width, gap + line + gap / 2 + scaled(kBarHeight) + gap);

    // Centred on the owner, on its work area.
    const TRect work = MonitorWorkArea(owner != nullptr ? owner : window_);
    const TRect over = owner != nullptr ? ScreenRectOf(owner) : work;
    const int w = std::min<int>(framed.cx, work.width);
    const int h = std::min<int>(framed.cy, work.height);
    const int left = std::clamp(over.left + (over.width - w) / 2, work.left, work.Right() - w);
    const int top = std::clamp(over.top + (over.height - h) / 2, work.top, work.Bottom() - h);
    MoveToPlace(window_, {left, top, w, h});
    return true;
}

void TReadingProgress::Show(HWND owner, std::size_t read, std::size_t total)
{
    if (!Open(owner))
        return;
    const std::size_t most = std::min<std::size_t>(total, INT_MAX);
    SetWindowTextW(Control(kReadingLabel), ReadingProgressText(read, total).c_str());
    SendMessageW(Control(kReadingBar), PBM_SETRANGE32, 0, static_cast<LPARAM>(most));
    SendMessageW(Control(kReadingBar), PBM_SETPOS, static_cast<WPARAM>(std::min(read, most)), 0);
    if (!IsWindowVisible(window_))
        ShowWindow(window_, SW_SHOWNOACTIVATE);
    RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    DrawWaitingPaints();
}

void TReadingProgress::Close()
{
    if (window_ != nullptr)
        DestroyWindow(window_);
}

LRESULT TReadingProgress::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // It goes when the reading is done, not before.
    if (message == WM_CLOSE)
        return 0;
    return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace tarvik::win32
