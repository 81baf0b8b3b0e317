// An installation held in memory, read through the same file layer as the disk.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "gamefiles/file_source.h"
#include "testkit/game_writer.h"

namespace tarvik::writer {

class TMemoryFileSource final : public TFileSource {
public:
    // Files of `installation` under `root` (a Posix folder such as "/game").
    TMemoryFileSource(const TInstallation& installation, const std::string& root);
    TMemoryFileSource() = default;

    void Put(const std::string& path, TFileBytes bytes);
    // A special file (a device or pipe) of that name.
    void PutSpecial(const std::string& path);

    std::size_t Read(const std::string& path, std::span<std::uint8_t> out) override;
    void ReadAll(const std::string& path, std::vector<std::uint8_t>& out, std::size_t maxBytes) override;
    // Checks as Read does, without counting as a read.
    void CheckOpens(const std::string& path) override;
    std::string Locate(const std::string& folder, std::string_view name) override;

    // The paths read so far, in order, as asked for.
    const std::vector<std::string>& Reads() const { return reads_; }

private:
    const TFileBytes& Open(const std::string& path);
    const TFileBytes& Find(const std::string& path) const;
    static std::string Normal(const std::string& path);

    std::map<std::string, TFileBytes> files_;
    std::set<std::string> folders_;
    std::set<std::string> specials_;
    std::vector<std::string> reads_;
};

}  // namespace tarvik::writer
