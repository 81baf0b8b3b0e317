// How the game's folders are derived from the e-file's path, and which names taken from
// the game's files may be used as file names.
#pragma once

#include <string>
#include <string_view>

#include "platform/names.h"

namespace tarvik {

using platform::FolderOf;
using platform::kHostPathStyle;
using platform::TPathStyle;

// The separator that the game's folders are joined with.
char FolderSeparator(TPathStyle style = kHostPathStyle);

// The e-file's folder followed by "\..\" (or "/../"); the file system resolves it.
std::string GameFolderOf(std::string_view efilePath, TPathStyle style = kHostPathStyle);

// A plain file name: not empty, no "/", "\" or ":", not "." or "..", and not a name
// that Windows keeps for a device (platform::IsDeviceName). Returns the reason when it
// is not.
std::string WhyNotPlainFileName(std::string_view name);

}  // namespace tarvik
