// What the windows that the main window opens (the map window, the history window)
// share: their controls made from a table in the tab order, the drawing view among them,
// the controls' fonts at the window's density, the read-only text box, the place beside
// the main window, the front, and the keys and focus of a dialog.
#pragma once

#include <span>
#include <string>

#include <windows.h>

#include "drawing_view.h"

namespace tarvik::win32 {

// A control of such a window: no type for the drawing view; the one of WC_EDITW is the
// window's text box.
struct TChildControl {
    int id;
    const wchar_t* type;
    const wchar_t* caption;
    DWORD style;
};

// The text box that shows a window's text: read only, yet it can be selected and copied.
inline constexpr DWORD kReadOnlyTextStyle =
    ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_NOHIDESEL | WS_HSCROLL | WS_VSCROLL | WS_TABSTOP;

// Makes `controls` in `window` in their order, which is the tab order, the drawing view
// as `view`; the text box takes a sunken edge, any length, and lets Tab leave it. False
// when the system refuses one.
bool MakeControls(HWND window, std::span<const TChildControl> controls, TDrawingView& view);

// The controls' fonts at a density: Microsoft Sans Serif at 8 points, Courier New at 9
// in the text box.
class TControlFonts {
public:
    TControlFonts() = default;
    ~TControlFonts();
    TControlFonts(const TControlFonts&) = delete;
    TControlFonts& operator=(const TControlFonts&) = delete;
    // Makes the fonts for `dpi` and gives them to the controls of `window`.
    void Apply(HWND window, std::span<const TChildControl> controls, UINT dpi);

private:
    HFONT control_ = nullptr;
    HFONT text_ = nullptr;
};

// `box` shows `text`, nothing selected, scrolled to its start.
void ShowFromTheStart(HWND box, const std::wstring& text);
// WM_DPICHANGED: `window` at the rectangle its lParam suggests.
void MoveToSuggested(HWND window, LPARAM lParam);

// Places `window`, opened from `owner` (the main window), at `width` x `height` within
// the work area of the owner's monitor, beside the owner where there is room
// (run/window_place.h).
void PlaceBesideOwner(HWND window, HWND owner, int width, int height);
// Shows `window`, restored when minimised, in front of the others.
void BringToFront(HWND window);
// Tab, Enter and Space move between and press the controls of `window` as in a dialog;
// true when `message` was the window's.
bool TakeDialogMessageOf(HWND window, MSG& message);
// WM_ACTIVATE of `window`: `focus` notes the control that has the focus when the window
// is left, and gets it back (or `fallback`) when it is activated again.
void KeepFocusOnActivate(HWND window, WPARAM wParam, HWND& focus, HWND fallback);

}  // namespace tarvik::win32
