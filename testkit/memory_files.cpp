/*
 * Serves the file layer's calls from three in-memory collections keyed by normalized path: files
 * with their bytes, folders, and special files. Put and PutSpecial fill them. Read and ReadAll go
 * through Open, which logs the path before Find looks it up, while CheckOpens calls Find directly
 * and leaves the log alone.
 */
#include "testkit/memory_files.h"

#include <algorithm>
#include <filesystem>

#include "gamefiles/run_error.h"

namespace tarvik::writer {

// Storing and looking up both pass through here, so "/game//SAVE/../a" and "/game/a" meet at one
// key. The work is on the text alone and no disk is touched.
std::string TMemoryFileSource::Normal(const std::string& path)
{
    std::string normal = std::filesystem::path(path).lexically_normal().generic_string();
    // lexically_normal keeps a trailing slash, which would make "/game/SAVE/" miss the folder
    // "/game/SAVE". The size test leaves the root "/" whole.
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

TMemoryFileSource::TMemoryFileSource(const TInstallation& installation, const std::string& root)
{
    for (const auto& [relative, bytes] : installation.files)
        Put(root + "/" + relative, bytes);
}

void TMemoryFileSource::Put(const std::string& path, TFileBytes bytes)
{
    const std::string normal = Normal(path);
    files_[normal] = std::move(bytes);
    // "/game/SAVE/A.SAV" enters "/game/SAVE" and "/game". A relative path ends at an empty parent;
    // an absolute one must stop at its root, whose parent is itself.
    for (std::filesystem::path folder = std::filesystem::path(normal).parent_path();
         !folder.empty() && folder != folder.root_path(); folder = folder.parent_path())
        folders_.insert(folder.generic_string());
}

void TMemoryFileSource::PutSpecial(const std::string& path)
{
    specials_.insert(Normal(path));
}

const TFileBytes& TMemoryFileSource::Open(const std::string& path)
{
    // Logged before the lookup, so a failed open is recorded too.
    reads_.push_back(path);
    return Find(path);
}

const TFileBytes& TMemoryFileSource::Find(const std::string& path) const
{
    const std::string normal = Normal(path);
    // Special files and folders are tested before files, so such an entry hides a file stored
    // under the same path.
    if (specials_.count(normal) != 0)
        throw TRunError(path, "", "is not a regular file");
    if (folders_.count(normal) != 0)
        throw TRunError(path, "", "is a folder, not a file");
    const auto found = files_.find(normal);
    if (found == files_.end())
        throw TRunError(path, "", "cannot be opened: No such file or directory");
    return found->second;
}

std::size_t TMemoryFileSource::Read(const std::string& path, std::span<std::uint8_t> out)
{
    const TFileBytes& bytes = Open(path);
    // A short buffer receives just the beginning: 10 bytes read into room for 4 return 4.
    const std::size_t count = std::min(bytes.size(), out.size());
    std::copy_n(bytes.begin(), count, out.begin());
    return count;
}

void TMemoryFileSource::ReadAll(const std::string& path, std::vector<std::uint8_t>& out, std::size_t maxBytes)
{
    const TFileBytes& bytes = Open(path);
    // Checked before `out` is touched, so a refused file leaves the caller's buffer as it was.
    // Exactly maxBytes still passes.
    if (bytes.size() > maxBytes)
        throw TRunError(path, "", "is larger than " + std::to_string(maxBytes) + " bytes");
    out.assign(bytes.begin(), bytes.end());
}

void TMemoryFileSource::CheckOpens(const std::string& path)
{
    Find(path);
}

std::string TMemoryFileSource::Locate(const std::string& folder, std::string_view name)
{
    // Joined without a separator, so `folder` has to bring its own trailing slash.
    const std::string exact = folder + std::string(name);
    const std::string normal = Normal(exact);
    if (files_.count(normal) || folders_.count(normal) || specials_.count(normal))
        return exact;
    const std::string parent = Normal(folder);
    TCaseInsensitiveMatch match(name);
    const auto addChild = [&](const std::string& path) {
        const std::filesystem::path p(path);
        if (p.parent_path().generic_string() == parent)
            match.Offer(p.filename().generic_string());
    };
    for (const auto& [path, bytes] : files_)
        addChild(path);
    for (const std::string& path : folders_)
        addChild(path);
    for (const std::string& path : specials_)
        addChild(path);
    // With no match the exact path goes back, so a later open reports the name that was asked for.
    const std::string found = match.Found(folder);
    return found.empty() ? exact : folder + found;
}

}  // namespace tarvik::writer
