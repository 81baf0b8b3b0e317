#include "window_class.h"

#include <commctrl.h>

namespace tarvik::win32 {

bool RegisterWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure)
{
    WNDCLASSEXW type{};
    if (GetClassInfoExW(instance, name, &type))
        return true;
    type.cbSize = sizeof type;
    type.lpfnWndProc = procedure;
    type.hInstance = instance;
    type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // The + 1 keeps system colour index 0 distinct from a null brush.
    type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    type.lpszClassName = name;
    type.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                               GetSystemMetrics(SM_CYICON), 0));
    type.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    return RegisterClassExW(&type) != 0;
}

bool PressFocusedButtonOnEnter(HWND window, const MSG& message)
{
    if (window == nullptr || message.message != WM_KEYDOWN || message.wParam != VK_RETURN)
        return false;
    HWND focus = GetFocus();
    if (focus == nullptr || focus != message.hwnd || !IsChild(window, focus))
        return false;
    wchar_t type[16] = {};
    GetClassNameW(focus, type, 16);
    // Check boxes and radio buttons are also of class "Button", so the type bits must tell them
    // apart.
    const LONG kind = GetWindowLongW(focus, GWL_STYLE) & BS_TYPEMASK;
    if (lstrcmpiW(type, L"Button") != 0 || (kind != BS_PUSHBUTTON && kind != BS_DEFPUSHBUTTON))
        return false;
    SendMessageW(focus, BM_CLICK, 0, 0);
    return true;
}

namespace {

LRESULT CALLBACK TabLeavesProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_GETDLGCODE) {
        // Tab into the box leaves its caret where it was and selects nothing.
        LRESULT code = DefSubclassProc(edit, message, wParam, lParam) & ~DLGC_HASSETSEL;
        const auto* key = reinterpret_cast<const MSG*>(lParam);
        if (key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_TAB)
            code &= ~(DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTMESSAGE);
        if (key != nullptr && key->message == WM_CHAR && key->wParam == L'\t')
            code &= ~(DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTMESSAGE | DLGC_WANTCHARS);
        return code;
    }
    return DefSubclassProc(edit, message, wParam, lParam);
}

}  // namespace

void LetTabLeave(HWND edit)
{
    // Procedure and id 1 together identify the subclass, so a repeated call does not stack a
    // second one.
    SetWindowSubclass(edit, TabLeavesProc, 1, 0);
}

}  // namespace tarvik::win32
