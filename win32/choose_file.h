// The system's file choosers, as the program's windows start them: for one file, or
// for several.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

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
// (run/save_file.h), not the chooser. `chosenFilter`, when given, receives the filter
// pair chosen, from 1.
std::optional<std::wstring> ChooseFile(HWND owner, const TChooser& chooser, std::wstring& last,
                                       DWORD* chosenFilter = nullptr);

// The CSV files a window saves.
inline constexpr TChooser kCsvChooser{true, L"CSV Excel files\0*.CSV\0", 1, L"CSV"};

struct TChosenFiles {
    std::vector<std::wstring> paths;  // full paths, in the chooser's order; none when cancelled
    std::wstring failure;             // why the chooser could not open; empty when it did
};

// The system's item-based open chooser for any number of files (IFileOpenDialog), placed
// as ChooseFile places it, with `chooser`'s filter and title, started in the folder
// `start` (empty: the system's choice).
TChosenFiles ChooseFiles(HWND owner, const TChooser& chooser, const std::wstring& start);

}  // namespace tarvik::win32
