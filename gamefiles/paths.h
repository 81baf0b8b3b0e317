// How the game's folders are derived from the e-file's path, and which names taken from
// the game's files may be used as file names.
#pragma once

#include <string>
#include <string_view>

namespace tarvik {

enum class TPathStyle { Windows, Posix };

#ifdef _WIN32
inline constexpr TPathStyle kHostPathStyle = TPathStyle::Windows;
#else
inline constexpr TPathStyle kHostPathStyle = TPathStyle::Posix;
#endif

// The folder of a path. Windows: up to and including the last backslash, slash or
// colon, less that character when it is a separator after neither a colon nor another
// separator (so C:\Game\Save\x gives C:\Game\Save and C:\x gives C:\). Posix: up to
// the last slash, less it unless it is the first character.
std::string FolderOf(std::string_view path, TPathStyle style = kHostPathStyle);

// The name a path ends in, after its folder: Windows after the last backslash, slash or
// colon; Posix after the last slash (the whole path when it has none).
std::string_view FileNameOf(std::string_view path, TPathStyle style = kHostPathStyle);

// The separator that the game's folders are joined with.
char FolderSeparator(TPathStyle style = kHostPathStyle);

// The e-file's folder followed by "\..\" (or "/../"); the file system resolves it.
std::string GameFolderOf(std::string_view efilePath, TPathStyle style = kHostPathStyle);

// A plain file name: not empty, no "/", "\" or ":", not "." or "..", and not a name
// that Windows keeps for a device (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM0-COM9,
// LPT0-LPT9 and COM or LPT with a superscript 1, 2 or 3, in any case, alone or followed
// by spaces, a dot and more). Returns the reason when it is not.
std::string WhyNotPlainFileName(std::string_view name);

}  // namespace tarvik
