// TReadingProgress: the small window that tells how far Campaign History has read the
// saves chosen, once the reading has taken a while: "Reading the saves: 2 of 4" above a
// bar. It takes no input; it is drawn at once each time it is told, while the reading
// goes on, and goes when the reading is done.
#pragma once

#include <cstddef>
#include <string>

#include <windows.h>

#include "child_controls.h"
#include "window_class.h"

namespace tarvik::win32 {

// The controls' ids.
enum TReadingProgressId : int {
    kReadingLabel = 301,
    kReadingBar,
};

// The window's title, as the history window's.
inline constexpr wchar_t kReadingProgressTitle[] = L"Campaign History";

// What the label says when `read` of `total` saves are read.
std::wstring ReadingProgressText(std::size_t read, std::size_t total);

class TReadingProgress final : public TBaseWindow<TReadingProgress> {
public:
    TReadingProgress() = default;
    ~TReadingProgress();
    TReadingProgress(const TReadingProgress&) = delete;
    TReadingProgress& operator=(const TReadingProgress&) = delete;

    // `read` of `total` saves are read: the window, made first when it is not open (owned
    // by `owner` and centred on it, at its density), shows it, drawn before this returns.
    void Show(HWND owner, std::size_t read, std::size_t total);
    // The window goes, when it is open.
    void Close();

    HWND Control(int id) const { return window_ != nullptr ? GetDlgItem(window_, id) : nullptr; }

private:
    friend class TBaseWindow<TReadingProgress>;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    bool Open(HWND owner);

    TControlFonts fonts_;
};

}  // namespace tarvik::win32
