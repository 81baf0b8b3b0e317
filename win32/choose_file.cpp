#include "choose_file.h"

#include <algorithm>
#include <vector>

#include <commdlg.h>

namespace tarvik::win32 {

namespace {

constexpr DWORD kPathRoom = 32768;  // the longest path the system takes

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
    if (chooser.save)
        dialog.Flags |= OFN_OVERWRITEPROMPT;
    const BOOL chosen = chooser.save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
    if (!chosen || file[0] == L'\0')
        return std::nullopt;
    last.assign(file.data());
    if (chosenFilter != nullptr)
        *chosenFilter = dialog.nFilterIndex;
    return last;
}

}  // namespace tarvik::win32
