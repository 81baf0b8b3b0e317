/*
 * Replaces the clipboard's contents with a text, retrying for about a tenth of a second while
 * another window holds it open, then giving up silently.
 */
#include "clipboard.h"

#include <cstring>

namespace tarvik::win32 {

void PutOnClipboard(HWND owner, const std::wstring& text)
{
    bool open = false;
    for (int attempt = 0; attempt < 10 && !open; ++attempt) {
        open = OpenClipboard(owner) != FALSE;
        if (!open)
            Sleep(10);
    }
    if (!open)
        return;
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* at = GlobalLock(memory)) {
            std::memcpy(at, text.c_str(), bytes);
            GlobalUnlock(memory);
            // Once accepted, the memory belongs to the system; it is freed here only on refusal.
            if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr)
                GlobalFree(memory);
        } else {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
}

}  // namespace tarvik::win32
