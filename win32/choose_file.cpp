#include "choose_file.h"

#include <algorithm>
#include <cwchar>
#include <vector>

#include <commctrl.h>
#include <commdlg.h>
#include <shobjidl.h>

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

// What `show` returns, the chooser it shows placed on the monitor of `owner` as it
// comes up.
template <typename TShow>
auto ShowPlaced(HWND owner, const TShow& show)
{
    const TPlacing outer = placing;  // a chooser may be started from within another's loop
    placing = {owner, SetWindowsHookExW(WH_CBT, PlaceChooserWhenActivated, nullptr, GetCurrentThreadId()), false};
    const auto chosen = show();
    if (placing.hook != nullptr)
        UnhookWindowsHookEx(placing.hook);
    placing = outer;
    return chosen;
}

// The system's words for `result`, or its number where it has none.
std::wstring SystemReason(HRESULT result)
{
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(result), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring reason(text != nullptr ? text : L"", length);
    if (text != nullptr)
        LocalFree(text);
    while (!reason.empty() &&
           (reason.back() == L'\n' || reason.back() == L'\r' || reason.back() == L' ' || reason.back() == L'.'))
        reason.pop_back();
    if (reason.empty()) {
        wchar_t number[16] = {};
        swprintf(number, 16, L"0x%08lX", static_cast<unsigned long>(result));
        reason = L"error " + std::wstring(number);
    }
    return reason;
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
    const BOOL chosen =
        ShowPlaced(owner, [&] { return chooser.save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog); });
    if (!chosen || file[0] == L'\0')
        return std::nullopt;
    last.assign(file.data());
    if (chosenFilter != nullptr)
        *chosenFilter = dialog.nFilterIndex;
    return last;
}

TChosenFiles ChooseFiles(HWND owner, const TChooser& chooser, const std::wstring& start)
{
    // The system's item-based open dialog: it hands back each chosen file as an item, so
    // that no number of names can overflow a buffer.
    TChosenFiles chosen;
    IFileOpenDialog* dialog = nullptr;
    const HRESULT made = CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog));
    if (FAILED(made) || dialog == nullptr) {
        chosen.failure = SystemReason(made);
        return chosen;
    }
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    dialog->SetOptions(options | FOS_ALLOWMULTISELECT | FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR | FOS_PATHMUSTEXIST |
                       FOS_FILEMUSTEXIST);
    // The filter's pairs of a name and its patterns, each ended by a null.
    std::vector<COMDLG_FILTERSPEC> types;
    for (const wchar_t* at = chooser.filter; at != nullptr && *at != L'\0';) {
        const wchar_t* name = at;
        const wchar_t* patterns = name + wcslen(name) + 1;
        types.push_back({name, patterns});
        at = patterns + wcslen(patterns) + 1;
    }
    if (!types.empty()) {
        dialog->SetFileTypes(static_cast<UINT>(types.size()), types.data());
        dialog->SetFileTypeIndex(chooser.filterIndex);
    }
    if (chooser.title != nullptr)
        dialog->SetTitle(chooser.title);
    if (!start.empty()) {
        IShellItem* folder = nullptr;
        if (SUCCEEDED(SHCreateItemFromParsingName(start.c_str(), nullptr, IID_PPV_ARGS(&folder))) &&
            folder != nullptr) {
            dialog->SetFolder(folder);
            folder->Release();
        }
    }
    const HRESULT shown = ShowPlaced(owner, [&] { return dialog->Show(owner); });
    IShellItemArray* items = nullptr;
    if (SUCCEEDED(shown) && SUCCEEDED(dialog->GetResults(&items)) && items != nullptr) {
        DWORD count = 0;
        items->GetCount(&count);
        for (DWORD i = 0; i < count; ++i) {
            IShellItem* item = nullptr;
            PWSTR path = nullptr;
            if (SUCCEEDED(items->GetItemAt(i, &item)) && item != nullptr &&
                SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) && path != nullptr)
                chosen.paths.emplace_back(path);
            CoTaskMemFree(path);
            if (item != nullptr)
                item->Release();
        }
        items->Release();
    } else if (FAILED(shown) && shown != HRESULT_FROM_WIN32(ERROR_CANCELLED)) {
        chosen.failure = SystemReason(shown);
    }
    dialog->Release();
    return chosen;
}

}  // namespace tarvik::win32
