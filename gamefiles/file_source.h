// The one small layer that opens and reads the game's files. The readers parse the bytes
// it hands them; tests and fuzzers put an in-memory installation in its place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gamefiles/save_rule.h"
#include "platform/files.h"
#include "platform/names.h"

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

    // Opens the file at `path` as Read would and reads nothing: throws as Read does when
    // it cannot be read at all.
    virtual void CheckOpens(const std::string& path) = 0;

    // The path of `name`, a name as the game's files hold it (Windows-1252 bytes), inside
    // `folder` (which ends in a separator): `folder` + `name` when that exists; otherwise,
    // the one entry of the folder whose name matches `name` ignoring ASCII case (games
    // run under a compatibility layer keep upper-case names). When nothing matches,
    // `folder` + `name`, whose read then says it is missing. Throws TRunError when the
    // folder is there but cannot be listed, or two entries match.
    virtual std::string Locate(const std::string& folder, std::string_view name) = 0;

    // What the run met of the game since the last ForgetFilesRead(): the game folders it
    // was told of and the files it read, as the system identifies them; no save replaces
    // any of it. Nothing for a source that is not the disk.
    virtual const TGameFilesRead& FilesRead() const;
    virtual void ForgetFilesRead() {}
    // `folder` is the game folder of an installation the run reads.
    virtual void NoteGameFolder(const std::string& /*folder*/) {}
};

// The computer's own file system. Opens files for reading only, never waits on a
// device or pipe, and never writes. Locate looks for each of a name's spellings on this
// system (platform::SpellingsOfGameName) in turn: where names differ by case (Linux),
// first under its exact spelling, then as the one entry that matches it but for ASCII
// case (the folder read an entry at a time); on Windows, the system finds every case
// itself.
// What CheckOpens does with the file it opened: closes it at once, or keeps it open for
// the read of the same path that follows, which then takes it instead of opening the
// file again (for a run that reads the file right after; a source that outlives its
// runs keeps nothing open).
enum class TCheckedFile { Closed, KeptForItsRead };

class TDiskFileSource final : public TFileSource {
public:
    explicit TDiskFileSource(TCheckedFile checked = TCheckedFile::Closed)
        : keepChecked_(checked == TCheckedFile::KeptForItsRead)
    {
    }

    std::size_t Read(const std::string& path, std::span<std::uint8_t> out) override;
    void ReadAll(const std::string& path, std::vector<std::uint8_t>& out, std::size_t maxBytes) override;
    void CheckOpens(const std::string& path) override;
    std::string Locate(const std::string& folder, std::string_view name) override;
    const TGameFilesRead& FilesRead() const override { return filesRead_; }
    void ForgetFilesRead() override { filesRead_.Clear(); }
    void NoteGameFolder(const std::string& folder) override { filesRead_.AddGameFolder(folder); }

private:
    // The file CheckOpens opened last, when it keeps it.
    bool keepChecked_ = false;
    std::unique_ptr<platform::TReadFile> checked_;
    std::string checkedPath_;

    // The file at `path`: the one CheckOpens kept, or opened now.
    std::unique_ptr<platform::TReadFile> Open(const std::string& path);

    TGameFilesRead filesRead_;
};

// The one entry of a folder that matches a name but for ASCII case, offered the
// folder's entries one at a time.
class TCaseInsensitiveMatch {
public:
    explicit TCaseInsensitiveMatch(std::string_view name) : name_(name) {}
    void Offer(std::string_view entry);
    // The match, empty when none; throws TRunError (naming `folder` + the name) when
    // several entries matched.
    std::string Found(const std::string& folder) const;

private:
    std::string name_;
    std::string first_;
    std::string second_;
};

using platform::EqualIgnoringAsciiCase;

}  // namespace tarvik
