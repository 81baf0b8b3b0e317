#include "choose_file.h"

#include <algorithm>
#include <cwchar>
#include <vector>

#include <cderr.h>
#include <commctrl.h>
#include <commdlg.h>

namespace tarvik::win32 {

namespace {

constexpr DWORD kPathRoom = 32768;  // the longest path the system takes

// The chooser being placed on this thread: its owner and the hook that waits for it.
struct TPlacing {
    HWND owner = nullptr;
    HHOOK hook = nullptr;
    bool placed = false;
};
thread_local TPlacing placing;

// Where a chooser of `width` x `height` stands: centred across the work area of the
// owner's monitor, its top at a third of the free height there.
POINT PlaceOnOwnersMonitor(HWND owner, LONG width, LONG height)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT work = monitor.rcWork;
    return {work.left + std::max<LONG>(0, (work.right - work.left - width) / 2),
            work.top + std::max<LONG>(0, (work.bottom - work.top - height) / 3)};
}

// The chooser lays itself out once more after it has come up, with a size of its own:
// it keeps its place for each new size until the user moves or sizes it.
LRESULT CALLBACK KeepPlaced(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR owner)
{
    switch (message) {
    case WM_WINDOWPOSCHANGING: {
        auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
        if (!(position->flags & SWP_NOSIZE)) {
            const POINT at = PlaceOnOwnersMonitor(reinterpret_cast<HWND>(owner), position->cx, position->cy);
            position->x = at.x;
            position->y = at.y;
            position->flags &= ~static_cast<UINT>(SWP_NOMOVE);
        }
        break;
    }
    case WM_ENTERSIZEMOVE:
    case WM_NCDESTROY:
        RemoveWindowSubclass(dialog, KeepPlaced, id);
        break;
    default:
        break;
    }
    return DefSubclassProc(dialog, message, wParam, lParam);
}

// The chooser is placed as it first becomes active, once it has its size: its top-level
// dialog, not the boxes it may show itself. (A hook of the chooser's own, OFN_ENABLEHOOK,
// would bring back the chooser of old Windows.)
LRESULT CALLBACK PlaceChooserWhenActivated(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE && !placing.placed) {
        HWND dialog = reinterpret_cast<HWND>(wParam);
        wchar_t type[16] = {};
        GetClassNameW(dialog, type, 16);
        if (lstrcmpW(type, L"#32770") == 0 && (GetWindowLongW(dialog, GWL_STYLE) & WS_CHILD) == 0 &&
            GetWindow(dialog, GW_OWNER) == placing.owner) {
            placing.placed = true;
            RECT frame{};
            GetWindowRect(dialog, &frame);
            const POINT at = PlaceOnOwnersMonitor(placing.owner, frame.right - frame.left, frame.bottom - frame.top);
            SetWindowPos(dialog, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            SetWindowSubclass(dialog, KeepPlaced, 1, reinterpret_cast<DWORD_PTR>(placing.owner));
        }
    }
    return CallNextHookEx(placing.hook, code, wParam, lParam);
}

// The chooser of `dialog`, placed on its owner's monitor as it comes up.
BOOL RunChooser(OPENFILENAMEW& dialog, bool save)
{
    const TPlacing outer = placing;  // a chooser may be started from within another's loop
    placing = {dialog.hwndOwner, SetWindowsHookExW(WH_CBT, PlaceChooserWhenActivated, nullptr, GetCurrentThreadId()),
               false};
    const BOOL chosen = save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
    if (placing.hook != nullptr)
        UnhookWindowsHookEx(placing.hook);
    placing = outer;
    return chosen;
}

}  // namespace

std::optional<std::wstring> ChooseFile(HWND owner, const TChooser& chooser, std::wstring& last, DWORD* chosenFilter)
{
    std::vector<wchar_t> file(kPathRoom, L'\0');
    std::copy_n(last.begin(), std::min<std::size_t>(last.size(), kPathRoom - 1), file.begin());
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = kPathRoom;
    dialog.lpstrFilter = chooser.filter;
    dialog.nFilterIndex = chooser.filterIndex;
    dialog.lpstrDefExt = chooser.defaultExtension;
    dialog.lpstrTitle = chooser.title;
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOCHANGEDIR;
    const BOOL chosen = RunChooser(dialog, chooser.save);
    if (!chosen || file[0] == L'\0')
        return std::nullopt;
    last.assign(file.data());
    if (chosenFilter != nullptr)
        *chosenFilter = dialog.nFilterIndex;
    return last;
}

TChosenFiles ChooseFiles(HWND owner, const TChooser& chooser, const std::wstring& start, std::size_t room)
{
    // Several names come as the folder and then each name, each ended by a null and the
    // list by a second one; a single name as its full path.
    const std::size_t size = room * (MAX_PATH + 1) + kPathRoom;
    std::vector<wchar_t> files(size, L'\0');
    std::copy_n(start.begin(), std::min<std::size_t>(start.size(), kPathRoom - 1), files.begin());
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFile = files.data();
    dialog.nMaxFile = static_cast<DWORD>(size);
    dialog.lpstrFilter = chooser.filter;
    dialog.nFilterIndex = chooser.filterIndex;
    dialog.lpstrTitle = chooser.title;
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOCHANGEDIR | OFN_ALLOWMULTISELECT;
    TChosenFiles chosen;
    if (!RunChooser(dialog, false)) {
        chosen.tooMany = CommDlgExtendedError() == FNERR_BUFFERTOOSMALL;
        return chosen;
    }
    const wchar_t* first = files.data();
    if (dialog.nFileOffset == 0 || files[dialog.nFileOffset - 1] != L'\0') {
        if (*first != L'\0')
            chosen.paths.emplace_back(first);
        return chosen;
    }
    std::wstring folder(first);
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/')
        folder += L'\\';
    for (const wchar_t* name = first + dialog.nFileOffset; *name != L'\0'; name += wcslen(name) + 1)
        chosen.paths.push_back(folder + name);
    return chosen;
}

}  // namespace tarvik::win32
