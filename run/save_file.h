// Saving a file the player names: the check of the target (never over the game, never a
// name the game would take for a save), the save that replaces a file whole, the flow a
// window goes through (chooser, check, replace question, write) and the picture formats
// a window saves in. Every saver (the report's and the history's CSV file, the map's and
// the chart's picture) saves through this.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "gamefiles/save_rule.h"
#include "platform/files.h"

namespace tarvik {

// The target of a save as the save would find it, or TRunError naming the path and why it
// is refused: a link that cannot be followed, an existing target that is not a regular
// file, one that writes over the game (WritesOverTheGame with `game`, what the run met
// of it), one named as a saved game (the name as given or the file it leads to), or one
// the caller may not write; tried in that order.
platform::TSaveTarget CheckSaveTarget(const std::string& path, const TGameFilesRead& game = {});

// Writes `bytes` to `path` through a new file in the same folder that takes its place
// whole, so that a failed save leaves an existing file as it was. A link is followed to
// the file it finally leads to, which is replaced in its own folder. Refused before
// anything is written: what CheckSaveTarget refuses, asked once per save (inside
// RunSaveFlow's `write`, a save to the path just checked, with the same `game`, asks
// again only when the target is no longer the same file). Throws TRunError naming the
// path and why.
void SaveFileAtomically(const std::string& path, std::string_view bytes, const TGameFilesRead& game = {});

// What a save needs of the window that makes it.
class TSaveFlowFrontEnd {
public:
    virtual ~TSaveFlowFrontEnd() = default;
    // The save chooser, which asks nothing of its own before a file is replaced; it
    // starts at the name it gave last. The chosen full path, or nothing when cancelled.
    virtual std::optional<std::string> ChooseTarget() = 0;
    // Asks `question` with Yes and No, where No is the default and the answer of Esc and
    // the close box; true for Yes.
    virtual bool AskToReplace(std::string_view question) = 0;
};

enum class TSaveEnd {
    Cancelled,  // the chooser was cancelled; nothing was written
    Saved,
    NotSaved,  // the target was refused or could not be written: `cause` says why
};

struct TSaveResult {
    TSaveEnd end = TSaveEnd::Cancelled;
    std::string cause;  // the path and what was wrong, for NotSaved
};

// "NAME already exists. Replace it?", NAME the last part of `path`.
std::string ReplaceQuestion(std::string_view path);

// The chooser; then the target checked as the save checks it (CheckSaveTarget, never
// over the game: `game`, what the run met of it), a refusal ending the save; then, for an existing file,
// the question, where No goes back to the chooser; then `write`, which writes the file
// at the path it is given or throws TRunError.
TSaveResult RunSaveFlow(TSaveFlowFrontEnd& frontEnd, const TGameFilesRead& game,
                        const std::function<void(const std::string& path)>& write);

// Save Picture: the formats, the filters its choosers offer (in this order) and the
// file a chosen name saves.
enum class TPictureFormat { Png, Svg };

struct TPictureFilter {
    std::string_view label;
    std::string_view extension;
    TPictureFormat format;
};

inline constexpr std::array<TPictureFilter, 2> kPictureFilters = {{
    {"PNG picture (*.png)", "png", TPictureFormat::Png},
    {"SVG picture (*.svg)", "svg", TPictureFormat::Svg},
}};

struct TPictureTarget {
    std::string path;
    TPictureFormat format = TPictureFormat::Png;
};

// A name that ends in ".svg" or ".png" (in any case) is saved in that format; any other
// gets the extension of the filter selected and is saved in its format.
TPictureTarget PictureTarget(const std::string& chosen, TPictureFormat selected);

}  // namespace tarvik
