// The program's message boxes: a modal dialog of its own, with an icon, the message, an
// optional cause below it and a row of buttons. Unlike the system's MessageBoxW it
// answers Esc and its close box with a chosen button even where the buttons are Yes
// and No, and it shows two texts.
#pragma once

#include <string>
#include <vector>

#include <windows.h>

#include "run/front_end.h"

namespace tarvik::win32 {

// The controls of a box, for those who read it (the tests): the icon, the message and
// the cause (shown only when there is one).
inline constexpr int kBoxIconId = 3001;
inline constexpr int kBoxTextId = 3002;
inline constexpr int kBoxDetailId = 3003;
// The window property that marks a dialog as one of these boxes.
inline constexpr wchar_t kBoxProperty[] = L"TarvikMessageBox";

struct TBoxButton {
    int id;  // IDOK, IDYES, IDNO: what the box returns when it is pressed
    std::wstring caption;
};

struct TBox {
    std::wstring title;
    LPCWSTR icon = nullptr;  // a system icon such as IDI_INFORMATION
    std::wstring text;
    std::wstring detail;
    std::vector<TBoxButton> buttons;
    int defaultId = IDOK;  // pressed by Enter, and the focus at the start
    int cancelId = IDOK;   // what Esc and the close box give
};

// Shows the box modally, centred on the monitor of `owner`; returns the id of the
// button that closed it (cancelId for Esc and the close box).
int ShowBox(HWND owner, const TBox& box);

// A box with the one button OK: the information or the error icon and title, `text` and
// below it `detail` (none when empty).
void ShowMessageBox(HWND owner, TMessageKind kind, std::wstring text, std::wstring detail);

// A question titled "Confirm" with the question icon, "&Yes" and "&No"; Enter gives
// `defaultId`, Esc and the close box No. True for Yes.
bool AskYesNo(HWND owner, std::wstring question, int defaultId);

}  // namespace tarvik::win32
