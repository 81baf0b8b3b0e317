#include "gamefiles/file_source.h"

#include <algorithm>

#include "gamefiles/run_error.h"

namespace tarvik {

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

std::string PickCaseInsensitiveMatch(const std::string& folder, std::string_view name,
                                     const std::vector<std::string>& entries)
{
    std::string found;
    for (const std::string& entry : entries) {
        if (!EqualIgnoringAsciiCase(entry, name))
            continue;
        if (!found.empty())
            throw TRunError(folder + std::string(name), "",
                            "is missing, and both " + found + " and " + entry +
                                " match it but for upper and lower case");
        found = entry;
    }
    return found;
}

const platform::TFileIdentities& TFileSource::FilesRead() const
{
    static const platform::TFileIdentities kNone;
    return kNone;
}

void TDiskFileSource::Opened(const platform::TReadFile& file)
{
    const platform::TFileIdentity identity = file.Identity();
    if (std::find(filesRead_.begin(), filesRead_.end(), identity) == filesRead_.end())
        filesRead_.push_back(identity);
}

std::size_t TDiskFileSource::Read(const std::string& path, std::span<std::uint8_t> out)
{
    platform::TReadFile file(path);
    Opened(file);
    return file.ReadInto(out);
}

void TDiskFileSource::ReadAll(const std::string& path, std::vector<std::uint8_t>& out, std::size_t maxBytes)
{
    platform::TReadFile file(path);
    Opened(file);
    const std::uint64_t hint = file.SizeHint();
    if (hint > maxBytes)
        file.Fail("is larger than " + std::to_string(maxBytes) + " bytes");
    // One byte more than the limit tells a file that grew past it.
    out.resize(static_cast<std::size_t>(hint) + 1);
    std::size_t total = file.ReadInto(out);
    while (total == out.size() && out.size() <= maxBytes) {
        out.resize(std::min<std::size_t>(out.size() * 2, maxBytes + 1));
        total += file.ReadInto(std::span<std::uint8_t>(out).subspan(total));
    }
    if (total > maxBytes)
        file.Fail("is larger than " + std::to_string(maxBytes) + " bytes");
    out.resize(total);
}

std::string TDiskFileSource::Locate(const std::string& folder, std::string_view name)
{
    const std::vector<std::string> spellings = platform::SpellingsOfGameName(name);
    std::vector<std::string> entries;
    bool listed = false;
    for (const std::string& spelling : spellings) {
        std::string exact = folder + spelling;
        if (platform::Exists(exact))
            return exact;
        if (!platform::NamesAreCaseSensitive())
            continue;
        if (!listed) {
            entries = platform::ListFolder(folder);
            listed = true;
        }
        const std::string match = PickCaseInsensitiveMatch(folder, spelling, entries);
        if (!match.empty())
            return folder + match;
    }
    return folder + spellings.front();
}

}  // namespace tarvik
