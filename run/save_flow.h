// Saving a file that the player names in a chooser, the same for every file a window
// saves (the CSV file, a picture): the chosen target is checked before anything is
// asked, and an existing file is replaced only after the player says so.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "gamefiles/save_rule.h"

namespace tarvik {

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

}  // namespace tarvik
