#include "gamefiles/text_list.h"

#include <cstring>

#include "gamefiles/run_error.h"

namespace tarvik {

void TTextList::Clear()
{
    lines_.clear();
    bytes_.clear();
    path_.clear();
}

void TTextList::Load(TFileSource& files, const std::string& path)
{
    lines_.clear();
    path_ = path;
    files.ReadAll(path, bytes_, kMaxFileBytes);
    ParseOwnBytes();
}

void TTextList::Parse(TBytes text)
{
    bytes_.assign(text.begin(), text.end());
    path_.clear();
    ParseOwnBytes();
}

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;

// Whether any of the eight bytes in `word` is a CR or an LF.
bool HasLineEnd(std::uint64_t word)
{
    const std::uint64_t cr = word ^ (kOnes * '\r');
    const std::uint64_t lf = word ^ (kOnes * '\n');
    return (((cr - kOnes) & ~cr) | ((lf - kOnes) & ~lf)) & kHighs;
}

}  // namespace

void TTextList::ParseOwnBytes()
{
    lines_.clear();
    const std::uint8_t* const bytes = bytes_.data();
    // The text ends at its first NUL byte.
    const void* nul = bytes_.empty() ? nullptr : std::memchr(bytes, 0, bytes_.size());
    const std::size_t size = nul == nullptr ? bytes_.size() : static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - bytes);
    std::size_t at = 0;
    while (at < size) {
        const std::size_t start = at;
        // Eight bytes at a time past those that end no line, then byte by byte.
        for (std::uint64_t word; at + 8 <= size; at += 8) {
            std::memcpy(&word, bytes + at, 8);
            if (HasLineEnd(word))
                break;
        }
        while (at < size && bytes[at] != '\r' && bytes[at] != '\n')
            ++at;
        lines_.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(at - start)});
        if (at < size && bytes[at] == '\r')
            ++at;
        if (at < size && bytes[at] == '\n')
            ++at;
    }
}

void TTextList::FailNoLine(long long i, std::string_view purpose) const
{
    throw TRunError(path_, "",
                    "has no line " + std::to_string(i) + " for " + std::string(purpose) + " (it has " +
                        std::to_string(lines_.size()) + " lines, numbered from 0)");
}

std::string_view TTextList::LineOrFail(long long i, std::string_view purpose) const
{
    return LineOrFailWith(i, [purpose] { return purpose; });
}

}  // namespace tarvik
