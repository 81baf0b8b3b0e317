// The one small layer that opens and reads the game's files. The readers parse the bytes
// it hands them; tests and fuzzers put an in-memory installation in its place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace tarvik {

class TFileSource {
public:
    virtual ~TFileSource() = default;

    // Reads the regular file at `path` from its start into `out`, at most out.size()
    // bytes, and returns how many it read. Throws TRunError when the file does not exist,
    // cannot be opened or read, or is not a regular file (a folder, device or pipe).
    virtual std::size_t Read(const std::string& path, std::span<std::uint8_t> out) = 0;

    // Reads the whole regular file at `path` into `out` (replacing its content); a file
    // larger than `maxBytes` is a TRunError.
    virtual void ReadAll(const std::string& path, std::vector<std::uint8_t>& out, std::size_t maxBytes) = 0;

    // The path of `name`, a name as the game's files hold it (Windows-1252 bytes), inside
    // `folder` (which ends in a separator): `folder` + `name` when that exists; otherwise,
    // the one entry of the folder whose name matches `name` ignoring ASCII case (games
    // run under a compatibility layer keep upper-case names). When nothing matches,
    // `folder` + `name`, whose read then says it is missing.
    virtual std::string Locate(const std::string& folder, std::string_view name) = 0;

    // The files read since the last ForgetFilesRead(), as the system identifies them: the
    // CSV save refuses to replace any of them. None for a source that is not the disk.
    virtual const platform::TFileIdentities& FilesRead() const;
    virtual void ForgetFilesRead() {}
};

// The computer's own file system. Opens files for reading only, never waits on a
// device or pipe, and never writes. Locate looks for each of a name's spellings on this
// system (platform::SpellingsOfGameName) in turn: where names differ by case (Linux),
// first under its exact spelling, then as the one entry that matches it but for ASCII
// case; on Windows, the system finds every case itself.
class TDiskFileSource final : public TFileSource {
public:
    std::size_t Read(const std::string& path, std::span<std::uint8_t> out) override;
    void ReadAll(const std::string& path, std::vector<std::uint8_t>& out, std::size_t maxBytes) override;
    std::string Locate(const std::string& folder, std::string_view name) override;
    const platform::TFileIdentities& FilesRead() const override { return filesRead_; }
    void ForgetFilesRead() override { filesRead_.clear(); }

private:
    // Remembers which file the run has opened.
    void Opened(const platform::TReadFile& file);

    platform::TFileIdentities filesRead_;
};

// Picks the one case-insensitive match of `name` among `entries`; throws TRunError
// (naming `folder` + `name`) when several entries match. Empty when none does.
std::string PickCaseInsensitiveMatch(const std::string& folder, std::string_view name,
                                     const std::vector<std::string>& entries);

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace tarvik
