// The system clipboard: text put on it as Unicode.
#pragma once

#include <string>

#include <windows.h>

namespace tarvik::win32 {

// Puts `text` on the clipboard for `owner`, as CF_UNICODETEXT; another program may hold
// the clipboard for a moment, so it is tried a few times. Failures are not reported.
void PutOnClipboard(HWND owner, const std::wstring& text);

}  // namespace tarvik::win32
