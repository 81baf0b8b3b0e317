// The CSV export: the report's lines as comma-separated records.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

namespace tarvik {

// The report text with every ";" turned into ",". A field (the text between two ";")
// that holds a "," or a double quote is enclosed in double quotes, each double quote
// doubled, so that a name with a comma stays one field.
void BuildCsv(std::string_view reportText, std::string& csv);

// The target of a save as the save would find it, or TRunError naming the path and why it
// is refused: a link that cannot be followed, or an existing target that is not a
// regular file, is one of `gameFiles` (the files the run read) or is read-only.
platform::TSaveTarget CheckSaveTarget(const std::string& path, const platform::TFileIdentities& gameFiles = {});

// Writes `bytes` to `path` through a temporary file in the same folder renamed over it,
// so that a failed save leaves an existing file as it was. A link is followed to the
// file it finally leads to, which is replaced in its own folder. Refused before anything
// is written: what CheckSaveTarget refuses. Throws TRunError naming the path and why.
void SaveFileAtomically(const std::string& path, std::string_view bytes,
                        const platform::TFileIdentities& gameFiles = {});

}  // namespace tarvik
