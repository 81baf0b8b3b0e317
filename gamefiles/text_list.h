// A text list: the lines of a text file (equip97.txt, gui97.txt, a scenario's text),
// numbered from 0, each a view into the one buffer that holds the file. Only the first
// 65536 lines can be looked up (the game's ids are 16-bit); the rest are only counted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gamefiles/bytes.h"
#include "gamefiles/file_source.h"

namespace tarvik {

class TTextList {
public:
    // Text files larger than this are refused rather than read into memory.
    static constexpr std::size_t kMaxFileBytes = 64u * 1024u * 1024u;
    // Lines kept for lookups: 0 to 65535, every index a u16 field can hold.
    static constexpr std::size_t kKeptLines = 65536;

    // Replaces the list's lines with those of the file at `path`.
    void Load(TFileSource& files, const std::string& path);

    // Replaces the list's lines with those of `text`: a line runs to the next CR, LF or
    // NUL byte or to the end; after it one CR and then one LF are skipped if they follow;
    // the text ends at a NUL byte.
    void Parse(TBytes text);

    void Clear();

    // Every line of the text, also those past the kept ones.
    std::size_t Count() const { return count_; }
    // The lines that can be looked up: the first kKeptLines of them.
    std::size_t KeptCount() const { return lines_.size(); }

    // Line i; the caller has checked i < KeptCount().
    std::string_view Line(std::size_t i) const
    {
        return {reinterpret_cast<const char*>(bytes_.data()) + lines_[i].start, lines_[i].length};
    }

    // Line i, or a TRunError naming this list's file when it has no such line; `purpose`
    // says what the line was wanted for ("the name of equipment 120").
    std::string_view LineOrFail(long long i, std::string_view purpose) const;

    // As LineOrFail, with the purpose made by `purpose()` only when the line is missing,
    // so that the lookups of a roster cost no text each.
    template <typename TPurpose>
    std::string_view LineOrFailWith(long long i, TPurpose&& purpose) const
    {
        if (i < 0 || static_cast<unsigned long long>(i) >= lines_.size())
            FailNoLine(i, purpose());  // also tells a line that exists but is not kept
        return Line(static_cast<std::size_t>(i));
    }

    const std::string& Path() const { return path_; }

private:
    void ParseOwnBytes();
    [[noreturn]] void FailNoLine(long long i, std::string_view purpose) const;

    struct TLineSpan {
        std::uint32_t start;
        std::uint32_t length;
    };
    std::vector<std::uint8_t> bytes_;
    std::vector<TLineSpan> lines_;
    std::size_t count_ = 0;
    std::string path_;
};

}  // namespace tarvik
