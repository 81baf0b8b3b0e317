// The system's file choosers, as the main window and the map window start them.
#pragma once

#include <optional>
#include <string>

#include <windows.h>

namespace tarvik::win32 {

struct TChooser {
    bool save = false;                          // the save chooser; it asks nothing before a file is replaced
    const wchar_t* filter = nullptr;            // pairs of a name and its patterns, each ended by a null
    DWORD filterIndex = 1;                      // the pair shown first, from 1
    const wchar_t* defaultExtension = nullptr;  // added to a name typed without one
    const wchar_t* title = nullptr;             // the system's own when null
};

// The chooser owned by `owner`, started on `last` (the previous choice, kept for the life
// of the process), which then holds the choice; the chosen full path, or nothing when
// cancelled. It stands centred across the work area of its owner's monitor, its top at a
// third of the free height. A save checks its target and asks before it replaces a file
// (run/save_flow.h), not the chooser. `chosenFilter`, when given, receives the filter
// pair chosen, from 1.
std::optional<std::wstring> ChooseFile(HWND owner, const TChooser& chooser, std::wstring& last,
                                       DWORD* chosenFilter = nullptr);

}  // namespace tarvik::win32
