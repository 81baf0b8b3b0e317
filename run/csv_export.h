// The CSV export: the report's lines as comma-separated records.
#pragma once

#include <string>
#include <string_view>

#include "gamefiles/save_rule.h"

namespace tarvik {

// The report text with every ";" turned into ",". A field (the text between two ";")
// that holds a "," or a double quote is enclosed in double quotes, each double quote
// doubled, so that a name with a comma stays one field.
void BuildCsv(std::string_view reportText, std::string& csv);

// The target of a save as the save would find it, or TRunError naming the path and why it
// is refused: a link that cannot be followed, an existing target that is not a regular
// file, one that writes over the game (WritesOverTheGame with `game`, what the run met
// of it), or one the caller may not write.
platform::TSaveTarget CheckSaveTarget(const std::string& path, const TGameFilesRead& game = {});

// Writes `bytes` to `path` through a new file in the same folder that takes its place
// whole, so that a failed save leaves an existing file as it was. A link is followed to
// the file it finally leads to, which is replaced in its own folder. Refused before
// anything is written: what CheckSaveTarget refuses. Every saver (the CSV file, a
// picture, a table) saves through this. Throws TRunError naming the path and why.
void SaveFileAtomically(const std::string& path, std::string_view bytes, const TGameFilesRead& game = {});

}  // namespace tarvik
