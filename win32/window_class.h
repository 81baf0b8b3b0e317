// The window classes of the program's own windows (the main window and the map window).
#pragma once

#include <windows.h>

namespace tarvik::win32 {

// Registers `name` for a window of the program, unless the process has it already: the
// arrow cursor, the dialog colour behind the controls and the program's icon (resource
// 1) at the system's large and small icon sizes. False when the system refuses it.
bool RegisterWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure);

// Enter (the main key or the keypad's) on a push button of `window` that has the focus
// presses it, as Space does; true when `message` was such a key and the button was
// pressed. The dialog manager would instead look for a default button, which Windows
// and Wine find differently; Enter anywhere else stays with the dialog manager.
bool PressFocusedButtonOnEnter(HWND window, const MSG& message);

}  // namespace tarvik::win32
