// The window classes of the program's own windows (the main window and the map window).
#pragma once

#include <windows.h>

namespace tarvik::win32 {

// Registers `name` for a window of the program, unless the process has it already: the
// arrow cursor, the dialog colour behind the controls and the program's icon (resource
// 1) at the system's large and small icon sizes. False when the system refuses it.
bool RegisterWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure);

}  // namespace tarvik::win32
