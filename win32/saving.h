// The files a window of the program saves through the system's save chooser and the
// core's save flow (run/save_file.h): a picture of a drawing, as PNG or SVG, and a CSV
// file. A save that is refused or fails shows the error box with its cause.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <windows.h>

#include "drawing_view.h"
#include "gamefiles/save_rule.h"

namespace tarvik::win32 {

// The picture of a drawing, owned by `window`: the chooser of the core's picture
// filters, started on `last` (which then holds the file saved); the bytes of `svg()`
// where the name or filter asks for SVG, else `picture()` as a PNG file; written by
// `save`, which refuses as the core's saves do (never over `game`).
void SavePicture(HWND window, std::wstring& last, const TGameFilesRead& game, const std::function<std::string()>& svg,
                 const std::function<TPixels()>& picture,
                 const std::function<void(const std::string& path, std::string_view bytes)>& save);

// A CSV file, owned by `window`: the chooser of CSV files, as the report's CSV file has
// it, started on `last`; written by `write` (never over `game`).
void SaveCsvFile(HWND window, std::wstring& last, const TGameFilesRead& game,
                 const std::function<void(const std::string& path)>& write);

}  // namespace tarvik::win32
