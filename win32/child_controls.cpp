/*
 * Builds a window's child controls from a table and later finds them again by id to give them
 * fonts, so MakeControls has to run before TControlFonts::Apply, with the same table. The font
 * object owns both fonts and replaces them at each Apply, while the controls only use the handles.
 * The other functions hold no state of their own: they measure captions, turn system rectangles
 * into TRect, place windows, and handle focus and dialog keys from the window's messages.
 */
#include "child_controls.h"

#include <algorithm>

#include <commctrl.h>

#include "drawing_view.h"
#include "fonts.h"
#include "window_class.h"

namespace tarvik::win32 {

namespace {

// The null test comes first because the drawing view's entry has no type; the comparison is
// case-sensitive, so a table must spell the class as WC_EDITW does.
bool IsTextBox(const TChildControl& control)
{
    return control.type != nullptr && lstrcmpW(control.type, WC_EDITW) == 0;
}

}  // namespace

// Controls start with no size and wait for the window to place them. On failure, those already
// made stay as children of `window`.
bool MakeControls(HWND window, std::span<const TChildControl> controls, TDrawingView* view)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    for (const TChildControl& control : controls) {
        if (control.type == nullptr) {
            // A table with a typeless entry needs a `view`; without one the whole call fails.
            if (view == nullptr || !view->Create(window, control.id))
                return false;
            continue;
        }
        HWND child = CreateWindowExW(IsTextBox(control) ? WS_EX_CLIENTEDGE : 0, control.type, control.caption,
                                     WS_CHILD | WS_VISIBLE | control.style, 0, 0, 0, 0, window,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)), instance, nullptr);
        if (child == nullptr)
            return false;
        if (IsTextBox(control)) {
            SendMessageW(child, EM_SETLIMITTEXT, 0, 0);  // no limit but the system's
            LetTabLeave(child);
        }
    }
    return true;
}

TControlFonts::~TControlFonts()
{
    FreeFont(control_);
    FreeFont(text_);
}

void TControlFonts::Apply(HWND window, std::span<const TChildControl> controls, UINT dpi)
{
    FreeFont(control_);
    FreeFont(text_);
    const int dpiValue = static_cast<int>(dpi);
    // Points become pixels, rounded: at 96 dpi 8 points give 11 and 9 points give 12; at 144 dpi,
    // 16 and 18.
    control_ = MakeFont(L"Microsoft Sans Serif", -MulDiv(8, dpiValue, 72));
    text_ = MakeFont(L"Courier New", -MulDiv(9, dpiValue, 72));
    for (const TChildControl& control : controls)
        SendMessageW(GetDlgItem(window, control.id), WM_SETFONT,
                     reinterpret_cast<WPARAM>(IsTextBox(control) ? text_ : control_), TRUE);
}

int CaptionWidth(HWND control, HFONT font)
{
    std::wstring caption(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    // The length asked for beforehand may exceed the real one, so the string is cut to what was
    // copied, which also drops the room for the null.
    caption.resize(static_cast<std::size_t>(GetWindowTextW(control, caption.data(), static_cast<int>(caption.size()))));
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
    // The old font goes back before the context is released, so that `font` is not left selected
    // in it.
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size.cx;
}

int ButtonWidth(HWND button, HFONT font, int margins)
{
    SIZE ideal{};
    // A button that does not answer the message counts as 0, and the caption with its margins
    // decides.
    const int told = SendMessageW(button, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)) ? ideal.cx : 0;
    return std::max(told, CaptionWidth(button, font) + margins);
}

TRect RectOf(const RECT& rect)
{
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

TRect ScreenRectOf(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return RectOf(rect);
}

TRect MonitorWorkArea(HWND window)
{
    MONITORINFO monitor{};
    // GetMonitorInfoW fails unless the size is set beforehand.
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    return RectOf(monitor.rcWork);
}

void MoveToPlace(HWND window, const TRect& place)
{
    SetWindowPos(window, nullptr, place.left, place.top, place.width, place.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

SIZE FramedSize(HWND window, int width, int height)
{
    // The frame grows outward from a client area at 0,0, so left and top turn negative: with
    // borders of 8, a width of 400 runs from -8 to 408, which gives 416.
    RECT frame{0, 0, width, height};
    AdjustWindowRectEx(&frame,
                       static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) &
                           ~static_cast<DWORD>(WS_HSCROLL | WS_VSCROLL),
                       FALSE, static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)));
    return {frame.right - frame.left, frame.bottom - frame.top};
}

void ShowFromTheStart(HWND box, const std::wstring& text)
{
    SetWindowTextW(box, text.c_str());
    SendMessageW(box, EM_SETSEL, 0, 0);
    SendMessageW(box, WM_VSCROLL, SB_TOP, 0);
    SendMessageW(box, WM_HSCROLL, SB_LEFT, 0);
    SendMessageW(box, EM_SCROLLCARET, 0, 0);
}

void MoveToSuggested(HWND window, LPARAM lParam)
{
    // The rectangle belongs to the system and is read while the message is being handled.
    MoveToPlace(window, RectOf(*reinterpret_cast<const RECT*>(lParam)));
}

bool TakeDialogMessageOf(HWND window, MSG& message)
{
    // IsDialogMessageW runs only if the Enter handler did not take the message; after true the
    // caller must not dispatch it again.
    return window != nullptr && (message.hwnd == window || IsChild(window, message.hwnd)) &&
           (PressFocusedButtonOnEnter(window, message) || IsDialogMessageW(window, &message));
}

void KeepFocusOnActivate(HWND window, WPARAM wParam, HWND& focus, HWND fallback)
{
    // If the focus is already outside the window's children, the control noted earlier is kept.
    if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focused = GetFocus();
        if (focused != nullptr && IsChild(window, focused))
            focus = focused;
    } else if (!IsIconic(window)) {
        // The noted control may have been destroyed or disabled meanwhile; then `fallback` gets
        // the focus.
        SetFocus(focus != nullptr && IsWindow(focus) && IsWindowEnabled(focus) ? focus : fallback);
    }
}

}  // namespace tarvik::win32
