// What every window of the program does with its controls: makes them from a table in
// the tab order, gives them fonts at the window's density, measures a caption, shows a
// text from its start, keeps the focus across activations, moves the window to the
// place a new density suggests, and runs Tab, Enter and Space as in a dialog.
#pragma once

#include <span>
#include <string>

#include <windows.h>

#include "report/geometry.h"

namespace tarvik::win32 {

class TDrawingView;

// A control of a window: no type for the drawing view; one of WC_EDITW is a text box.
struct TChildControl {
    int id;
    const wchar_t* type;
    const wchar_t* caption;
    DWORD style;
};

// The text box that shows a window's text: read only, yet it can be selected and copied.
inline constexpr DWORD kReadOnlyTextStyle =
    ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_NOHIDESEL | WS_HSCROLL | WS_VSCROLL | WS_TABSTOP;

// Makes `controls` in `window` in their order, which is the tab order, the one without a
// type as `view`; a text box takes a sunken edge, any length, and lets Tab leave it
// (window_class.h). False when the system refuses one.
bool MakeControls(HWND window, std::span<const TChildControl> controls, TDrawingView* view = nullptr);

// The controls' fonts at a density: Microsoft Sans Serif at 8 points, Courier New at 9
// in a text box.
class TControlFonts {
public:
    TControlFonts() = default;
    ~TControlFonts();
    TControlFonts(const TControlFonts&) = delete;
    TControlFonts& operator=(const TControlFonts&) = delete;
    // Makes the fonts for `dpi` and gives them to the controls of `window`.
    void Apply(HWND window, std::span<const TChildControl> controls, UINT dpi);
    HFONT ControlFont() const { return control_; }
    HFONT TextFont() const { return text_; }

private:
    HFONT control_ = nullptr;
    HFONT text_ = nullptr;
};

// The width of `control`'s caption in `font`.
int CaptionWidth(HWND control, HFONT font);
// The width a push button needs to show its caption in `font` whole: what the button
// tells (common controls 6) or the caption and `margins` across.
int ButtonWidth(HWND button, HFONT font, int margins);

// A system rectangle (left, top, right, bottom) as left, top, width and height.
TRect RectOf(const RECT& rect);

// `window`'s rectangle on the screen, frame included; the work area of the monitor that
// shows it; `window` moved and sized to `place`.
TRect ScreenRectOf(HWND window);
TRect MonitorWorkArea(HWND window);
void MoveToPlace(HWND window, const TRect& place);
// The window's size, frame included, for a client area of `width` x `height`.
SIZE FramedSize(HWND window, int width, int height);

// `box` shows `text`, nothing selected, the caret and the view at the start.
void ShowFromTheStart(HWND box, const std::wstring& text);
// WM_DPICHANGED: `window` at the rectangle its lParam suggests.
void MoveToSuggested(HWND window, LPARAM lParam);
// Tab, Enter and Space move between and press the controls of `window` as in a dialog;
// true when `message` was the window's.
bool TakeDialogMessageOf(HWND window, MSG& message);
// WM_ACTIVATE of `window`: `focus` notes the control that has the focus when the window
// is left, and gets it back (or `fallback`) when it is activated again.
void KeepFocusOnActivate(HWND window, WPARAM wParam, HWND& focus, HWND fallback);

}  // namespace tarvik::win32
