// The window classes of the program's own windows (the main window, the map window, the
// history window and their drawings), the one window procedure that hands their messages
// to the objects behind them, Enter on their push buttons and Tab out of a text box.
#pragma once

#include <windows.h>

namespace tarvik::win32 {

// Registers `name` for a window of the program, unless the process has it already: the
// arrow cursor, the dialog colour behind the controls and the program's icon (resource
// 1) at the system's large and small icon sizes. False when the system refuses it.
bool RegisterWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure);

// The base of every object behind a window of the program's own classes: the class's
// procedure is TBaseWindow<T>::WindowProc, and the window is created with the object as
// CreateWindowExW's last argument. From WM_NCCREATE on, Handle() is the window and each
// message goes to T's HandleMessage(message, wParam, lParam); after WM_NCDESTROY the
// object holds no window.
template <typename T>
class TBaseWindow {
public:
    HWND Handle() const { return window_; }

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        T* self = nullptr;
        if (message == WM_NCCREATE) {
            self = static_cast<T*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
            if (self != nullptr)
                self->window_ = window;
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        } else {
            self = reinterpret_cast<T*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        }
        if (self == nullptr)
            return DefWindowProcW(window, message, wParam, lParam);
        const LRESULT result = self->HandleMessage(message, wParam, lParam);
        if (message == WM_NCDESTROY) {
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            self->window_ = nullptr;
        }
        return result;
    }

protected:
    TBaseWindow() = default;
    ~TBaseWindow() = default;

    HWND window_ = nullptr;
};
// Enter (the main key or the keypad's) on a push button of `window` that has the focus
// presses it, as Space does; true when `message` was such a key and the button was
// pressed. The dialog manager would instead look for a default button, which Windows
// and Wine find differently; Enter anywhere else stays with the dialog manager.
bool PressFocusedButtonOnEnter(HWND window, const MSG& message);

// Tab leaves the multi-line text box `edit` for the next control instead of typing a
// tab, and Tab into it selects nothing (the caret stays where it was: at the start of a
// text just shown); every other key, Enter included, stays the box's own.
void LetTabLeave(HWND edit);

}  // namespace tarvik::win32
