// The rule that keeps every save off the game's installations: what a run met of them,
// and whether a save target would write over any of it.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/files.h"

namespace tarvik {

// The files a game folder holds under these names, in any case.
inline constexpr std::array<std::string_view, 3> kGameFolderFiles = {"equip97.eqp", "equip97.txt", "gui97.txt"};
// The folder of a game folder (in any case) that holds the campaign files and scenario texts.
inline constexpr std::string_view kScenarioFolderName = "SCENARIO";

inline constexpr std::string_view kGameFileRefused = "is one of the game's files, which are only ever read";
inline constexpr std::string_view kNamedAsSaveRefused =
    "is named as a saved game, which the game would list among its saves";

// What a run met of the game: the game folders it looked in (as the run formed them,
// the e-file's folder followed by "/../"; one for each installation) and every file it
// read, by identity (the saves among them). Both are found in constant time, so that a
// run of any number of saves notes each in constant time.
struct TGameFilesRead {
    std::vector<std::string> gameFolders;  // in the order first noted
    platform::TFileIdentitySet files;

    void AddGameFolder(const std::string& folder);
    void AddFile(const platform::TFileIdentity& file) { files.insert(file); }
    void Clear();

private:
    std::unordered_set<std::string> folderNames_;
};

// Whether a save at `target` would write over the game. With links followed, it does
// when the target is a file the run read (under any name: by identity); a file of a game
// folder named as one of kGameFolderFiles in any case (also another name for such a
// file); anything in a game folder's SCENARIO folder (also another name for a file there).
bool WritesOverTheGame(const platform::TSaveTarget& target, const TGameFilesRead& game);

// Whether the last part of `path` ends in ".sav" in any case, as the game names its
// saves (on Windows, which drops a name's trailing dots and spaces, without them).
bool IsNamedAsSave(std::string_view path);

}  // namespace tarvik
