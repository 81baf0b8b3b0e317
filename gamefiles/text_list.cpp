#include "gamefiles/text_list.h"

#include <algorithm>
#include <cstring>

#include "gamefiles/run_error.h"

namespace tarvik {

void TTextList::Clear()
{
    lines_.clear();
    count_ = 0;
    bytes_.clear();
    path_.clear();
}

void TTextList::Load(TFileSource& files, const std::string& path)
{
    lines_.clear();
    count_ = 0;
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

// The first `c` at or after `from` in the `size` bytes at `bytes`, or `size`.
std::size_t Find(const std::uint8_t* bytes, std::size_t from, std::size_t size, std::uint8_t c)
{
    const void* found = from < size ? std::memchr(bytes + from, c, size - from) : nullptr;
    return found == nullptr ? size : static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - bytes);
}

}  // namespace

void TTextList::ParseOwnBytes()
{
    lines_.clear();
    count_ = 0;
    const std::uint8_t* const bytes = bytes_.data();
    // The text ends at its first NUL byte.
    const std::size_t size = Find(bytes, 0, bytes_.size(), 0);
    // The next CR and the next LF, each looked for again only once the lines have passed
    // it, so that the text is searched once for each.
    std::size_t nextCr = Find(bytes, 0, size, '\r');
    std::size_t nextLf = Find(bytes, 0, size, '\n');
    // Room for a line per 16 bytes up front: a list of names then sets up its index once.
    lines_.reserve(std::min(kKeptLines, size / 16 + 1));
    std::size_t at = 0;
    while (at < size) {
        const std::size_t start = at;
        if (bytes[at] != '\r' && bytes[at] != '\n') {  // an empty line needs no search
            if (nextCr < at)
                nextCr = Find(bytes, at, size, '\r');
            if (nextLf < at)
                nextLf = Find(bytes, at, size, '\n');
            at = std::min(nextCr, nextLf);
        }
        // A text of line ends alone would otherwise cost 8 bytes of spans per byte.
        if (count_ < kKeptLines)
            lines_.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(at - start)});
        ++count_;
        if (at < size && bytes[at] == '\r')
            ++at;
        if (at < size && bytes[at] == '\n')
            ++at;
    }
}

void TTextList::FailNoLine(long long i, std::string_view purpose) const
{
    if (i >= 0 && static_cast<unsigned long long>(i) < count_)
        throw TRunError(path_, "",
                        "line " + std::to_string(i) + " for " + std::string(purpose) + " lies past the first " +
                            std::to_string(kKeptLines) + " lines, the only ones looked up");
    throw TRunError(path_, "",
                    "has no line " + std::to_string(i) + " for " + std::string(purpose) + " (it has " +
                        std::to_string(count_) + " lines, numbered from 0)");
}

std::string_view TTextList::LineOrFail(long long i, std::string_view purpose) const
{
    return LineOrFailWith(i, [purpose] { return purpose; });
}

}  // namespace tarvik
