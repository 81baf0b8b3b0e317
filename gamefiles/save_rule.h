// The rule that keeps every save off the game's installations: what a run met of them,
// and whether a save target would write over any of it.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace tarvik {

// The files a game folder holds under these names, in any case.
inline constexpr std::array<std::string_view, 3> kGameFolderFiles = {"equip97.eqp", "equip97.txt", "gui97.txt"};
// The folder of a game folder (in any case) that holds the campaign files and scenario texts.
inline constexpr std::string_view kScenarioFolderName = "SCENARIO";

inline constexpr std::string_view kGameFileRefused = "is one of the game's files, which are only ever read";

// What a run met of the game: the game folders it looked in (as the run formed them,
// the e-file's folder followed by "/../"; one for each installation) and every file it
// read, by identity (the saves among them).
struct TGameFilesRead {
    std::vector<std::string> gameFolders;
    platform::TFileIdentities files;

    void AddGameFolder(const std::string& folder);
    void AddFile(const platform::TFileIdentity& file);
    void Clear();
};

// Whether a save at `target` would write over the game. With links followed, it does
// when the target is a file the run read (under any name: by identity); an existing file
// whose name ends in ".sav" in any case (a saved game); a file of a game folder named
// as one of kGameFolderFiles in any case (also another name for such a file); anything
// in a game folder's SCENARIO folder (also another name for a file there).
bool WritesOverTheGame(const platform::TSaveTarget& target, const TGameFilesRead& game);

}  // namespace tarvik
