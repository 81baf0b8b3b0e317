/*
 * Decides whether a save would overwrite part of the game, from the folders and files that the run
 * recorded. The identities of files already read are tried first, then the .sav ending, and last
 * each game folder, whose entries are listed and compared. Comparing identities catches an
 * existing file reached under another name, while the tests on the target's folder also cover a
 * file that does not exist yet.
 */
#include "gamefiles/save_rule.h"

#include <algorithm>

#include "gamefiles/paths.h"
#include "platform/names.h"

namespace tarvik {

namespace {

bool IsGameFolderFileName(std::string_view name)
{
    return std::any_of(kGameFolderFiles.begin(), kGameFolderFiles.end(),
                       [name](std::string_view file) { return platform::EqualIgnoringAsciiCase(name, file); });
}

bool EndsInSav(std::string_view name)
{
    // The name must be longer than the ending: "a.sav" counts, ".sav" alone does not.
    return name.size() > 4 && platform::EqualIgnoringAsciiCase(name.substr(name.size() - 4), ".sav");
}

std::string Joined(const std::string& folder, const std::string& name)
{
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\')
        return folder + name;
    return folder + FolderSeparator() + name;
}

// Whether `identity` is that of a file in `folder` (read an entry at a time).
bool AnyEntryIs(const std::string& folder, const platform::TFileIdentity& identity)
{
    platform::TFolderListing listing(folder);
    for (std::string name; listing.Next(name);)
        if (platform::IdentityOf(Joined(folder, name)) == identity)
            return true;
    return false;
}

// Whether the target is, or lies in, what the game folder `gameFolder` holds.
bool WritesOverGameFolder(const platform::TSaveTarget& target, const std::string& gameFolder)
{
    const std::optional<platform::TFileIdentity> folder = platform::IdentityOf(gameFolder);
    if (!folder)
        return false;
    // Does not ask whether the target exists: a new equip97.txt in the game folder is refused as
    // well.
    if (target.folder == folder && IsGameFolderFileName(platform::NameOf(target.path)))
        return true;
    platform::TFolderListing listing(gameFolder);
    for (std::string name; listing.Next(name);) {
        const std::string path = Joined(gameFolder, name);
        if (IsGameFolderFileName(name)) {
            // Catches a target elsewhere that is the same file under another name, such as a hard
            // link.
            if (target.exists && platform::IdentityOf(path) == target.identity)
                return true;
        } else if (platform::EqualIgnoringAsciiCase(name, kScenarioFolderName)) {
            const std::optional<platform::TFileIdentity> scenarios = platform::IdentityOf(path);
            // The folder's identity is enough here, so a file yet to be created in it is refused
            // too.
            if (scenarios && target.folder == scenarios)
                return true;
            if (scenarios && target.exists && AnyEntryIs(path, target.identity))
                return true;
        }
    }
    return false;
}

}  // namespace

void TGameFilesRead::AddGameFolder(const std::string& folder)
{
    if (std::find(gameFolders.begin(), gameFolders.end(), folder) == gameFolders.end())
        gameFolders.push_back(folder);
}

void TGameFilesRead::AddFile(const platform::TFileIdentity& file)
{
    if (std::find(files.begin(), files.end(), file) == files.end())
        files.push_back(file);
}

void TGameFilesRead::Clear()
{
    gameFolders.clear();
    files.clear();
}

bool WritesOverTheGame(const platform::TSaveTarget& target, const TGameFilesRead& game)
{
    if (target.exists && std::find(game.files.begin(), game.files.end(), target.identity) != game.files.end())
        return true;
    // A new .sav file passes this test, since only an existing regular file can be a saved game to
    // lose.
    if (target.exists && target.regular && EndsInSav(platform::NameOf(target.path)))
        return true;
    return std::any_of(game.gameFolders.begin(), game.gameFolders.end(),
                       [&](const std::string& folder) { return WritesOverGameFolder(target, folder); });
}

}  // namespace tarvik
