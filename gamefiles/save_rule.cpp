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

// Whether `identity` is that of a file in the folder that `parent`'s last entry is,
// links followed (read an entry at a time).
bool AnyEntryIs(const platform::TFolderListing& parent, const platform::TFileIdentity& identity,
                const platform::TMountTable& mounts)
{
    platform::TFolderListing listing(parent, mounts);
    for (std::string name; listing.Next(name);)
        if (listing.LastIs(identity))
            return true;
    return false;
}

// Whether the target is, or lies in, what the game folder `gameFolder` (the folder
// itself: `folder`) holds.
bool WritesOverGameFolder(const platform::TSaveTarget& target, const std::string& gameFolder,
                          const platform::TFileIdentity& folder, const platform::TMountTable& mounts)
{
    if (target.folder == folder && IsGameFolderFileName(platform::NameOf(target.path)))
        return true;
    platform::TFolderListing listing(gameFolder, mounts);
    for (std::string name; listing.Next(name);) {
        if (IsGameFolderFileName(name)) {
            if (target.exists && listing.LastIs(target.identity))
                return true;
        } else if (platform::EqualIgnoringAsciiCase(name, kScenarioFolderName)) {
            const platform::TPathFacts scenarios = listing.LastFacts();
            if (!scenarios.exists)
                continue;
            if (target.folder == scenarios.identity)
                return true;
            if (target.exists && AnyEntryIs(listing, target.identity, mounts))
                return true;
        }
    }
    return false;
}

}  // namespace

void TGameFilesRead::AddGameFolder(const std::string& folder)
{
    if (folderNames_.insert(folder).second)
        gameFolders.push_back(folder);
}

void TGameFilesRead::Clear()
{
    gameFolders.clear();
    folderNames_.clear();
    files.clear();
}

bool WritesOverTheGame(const platform::TSaveTarget& target, const TGameFilesRead& game)
{
    if (target.exists && game.files.count(target.identity) != 0)
        return true;
    // Each installation once, however many spellings lead to it; the table of mounts
    // read once for all their listings, and only for a target that exists: only such a
    // target is looked for among the folders' entries, whose examination it can spare.
    const platform::TMountTable mounts = target.exists ? platform::TMountTable::Read() : platform::TMountTable{};
    platform::TFileIdentitySet installations;
    for (const std::string& gameFolder : game.gameFolders) {
        const std::optional<platform::TFileIdentity> folder = platform::IdentityOf(gameFolder);
        if (folder && installations.insert(*folder).second && WritesOverGameFolder(target, gameFolder, *folder, mounts))
            return true;
    }
    return false;
}

bool IsNamedAsSave(std::string_view path)
{
    std::string_view name = platform::NameOf(path);
    if (kHostPathStyle == TPathStyle::Windows)
        while (!name.empty() && (name.back() == '.' || name.back() == ' '))
            name.remove_suffix(1);
    constexpr std::string_view kEnding = ".sav";
    return name.size() >= kEnding.size() &&
           platform::EqualIgnoringAsciiCase(name.substr(name.size() - kEnding.size()), kEnding);
}

}  // namespace tarvik
