/*
 * Opens and reads game files through the platform layer, noting the identity of each file read and
 * turning that layer's read failures into TRunError. Locate settles which path a name stands for,
 * using the matcher to tell a single match from several. CheckOpens can leave a file open, which
 * Open then hands to the next Read or ReadAll of the same path.
 */
#include "gamefiles/file_source.h"

#include <algorithm>

#include "gamefiles/run_error.h"

namespace tarvik {

namespace {

// Runs `read`, a read of the file layer, with its failure told as the run's error.
template <class Read>
auto AsRunError(Read read) -> decltype(read())
{
    try {
        return read();
    } catch (const platform::TReadFailure& failure) {
        throw TRunError(failure.Path(), "", failure.What());
    }
}

}  // namespace

void TCaseInsensitiveMatch::Offer(std::string_view entry)
{
    // An empty string marks a free place. Two matches are enough to prove ambiguity, so later
    // entries are ignored.
    if (!second_.empty() || !EqualIgnoringAsciiCase(entry, name_))
        return;
    (first_.empty() ? first_ : second_) = entry;
}

std::string TCaseInsensitiveMatch::Found(const std::string& folder) const
{
    if (!second_.empty())
        throw TRunError(folder + name_, "",
                        "is missing, and both " + first_ + " and " + second_ +
                            " match it but for upper and lower case");
    return first_;
}

const TGameFilesRead& TFileSource::FilesRead() const
{
    static const TGameFilesRead kNone;
    return kNone;
}

std::unique_ptr<platform::TReadFile> TDiskFileSource::Open(const std::string& path)
{
    // Moving the file out empties checked_, so it serves one read; a second read of that path
    // opens the file anew.
    if (checked_ && checkedPath_ == path)
        return std::move(checked_);
    return std::make_unique<platform::TReadFile>(path);
}

std::size_t TDiskFileSource::Read(const std::string& path, std::span<std::uint8_t> out)
{
    return AsRunError([&] {
        const std::unique_ptr<platform::TReadFile> opened = Open(path);
        platform::TReadFile& file = *opened;
        // Noted before the bytes are read, so a file whose read then fails still counts as met.
        filesRead_.AddFile(file.Identity());
        return file.ReadInto(out);
    });
}

void TDiskFileSource::ReadAll(const std::string& path, std::vector<std::uint8_t>& out, std::size_t maxBytes)
{
    AsRunError([&] {
        const std::unique_ptr<platform::TReadFile> opened = Open(path);
        platform::TReadFile& file = *opened;
        filesRead_.AddFile(file.Identity());
        const std::uint64_t hint = file.SizeHint();
        if (hint > maxBytes)
            file.Fail("is larger than " + std::to_string(maxBytes) + " bytes");
        // One byte more than the limit tells a file that grew past it.
        out.resize(static_cast<std::size_t>(hint) + 1);
        std::size_t total = file.ReadInto(out);
        // A full buffer means that more bytes may follow, so it doubles, up to maxBytes + 1. With
        // a limit of 100 and a hint of 30, the sizes run 31, 62, 101, and a total of 101 proves
        // the file too large.
        while (total == out.size() && out.size() <= maxBytes) {
            out.resize(std::min<std::size_t>(out.size() * 2, maxBytes + 1));
            total += file.ReadInto(std::span<std::uint8_t>(out).subspan(total));
        }
        if (total > maxBytes)
            file.Fail("is larger than " + std::to_string(maxBytes) + " bytes");
        out.resize(total);
    });
}

void TDiskFileSource::CheckOpens(const std::string& path)
{
    // Dropped first, so that when the new open throws, no earlier file stays held under the old
    // path.
    checked_.reset();
    AsRunError([&] { checked_ = std::make_unique<platform::TReadFile>(path); });
    checkedPath_ = path;
    if (!keepChecked_)
        checked_.reset();
}

std::string TDiskFileSource::Locate(const std::string& folder, std::string_view name)
{
    const std::vector<std::string> spellings = platform::SpellingsOfGameName(name);
    // The folder is read once, an entry at a time, for every spelling together; only
    // the matches are kept.
    std::vector<TCaseInsensitiveMatch> matches;
    for (std::size_t k = 0; k < spellings.size(); ++k) {
        std::string exact = folder + spellings[k];
        if (platform::Exists(exact))
            return exact;
        if (!platform::NamesAreCaseSensitive())
            continue;
        // Filled once, in the order of the spellings, so matches[k] belongs to spellings[k] when
        // later rounds reuse it.
        if (matches.empty()) {
            for (const std::string& spelling : spellings)
                matches.emplace_back(spelling);
            platform::TFolderListing listing(folder);
            for (std::string entry; listing.Next(entry);)
                for (TCaseInsensitiveMatch& match : matches)
                    match.Offer(entry);
            if (!listing.Failure().empty() && !listing.Missing())
                throw TRunError(folder + spellings.front(), "",
                                "the folder " + (folder.empty() ? std::string(".") : folder) +
                                    " cannot be listed: " + listing.Failure());
        }
        // A match of this spelling that differs in case is taken before the next spelling is
        // tried, even if that one exists exactly.
        const std::string match = matches[k].Found(folder);
        if (!match.empty())
            return folder + match;
    }
    return folder + spellings.front();
}

}  // namespace tarvik
