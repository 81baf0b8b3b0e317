#include "gamefiles/text_list.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "gamefiles/byte_scan.h"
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

// Bit k: byte `base` + k of the text (of `size` bytes) is a CR or an LF.
std::uint64_t LineEndMask(const std::uint8_t* bytes, std::size_t base, std::size_t size)
{
    return byte_scan::LineEndMask(bytes + base, std::min(byte_scan::kBlock, size - base));
}

}  // namespace

void TTextList::ParseOwnBytes()
{
    lines_.clear();
    count_ = 0;
    const std::uint8_t* const bytes = bytes_.data();
    // The text ends at its first NUL byte.
    const void* nul = bytes_.empty() ? nullptr : std::memchr(bytes, 0, bytes_.size());
    const std::size_t size =
        nul == nullptr ? bytes_.size() : static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - bytes);
    // The CRs and LFs are found 64 bytes at a time, as bits of a mask.
    std::size_t base = 0;
    std::uint64_t ends = size == 0 ? 0 : LineEndMask(bytes, 0, size);
    const auto nextEnd = [&](std::size_t from) {
        for (;;) {
            if (from < base + 64) {
                const std::uint64_t ahead = from <= base ? ends : ends & (~std::uint64_t{0} << (from - base));
                if (ahead != 0)
                    return base + static_cast<std::size_t>(std::countr_zero(ahead));
            }
            base += 64;
            if (base >= size)
                return size;
            ends = LineEndMask(bytes, base, size);
        }
    };
    // Room for a line per 16 bytes up front: a list of names then sets up its index once.
    lines_.reserve(std::min(kKeptLines, size / 16 + 1));
    std::size_t at = 0;
    while (at < size) {
        const std::size_t start = at;
        at = nextEnd(at);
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
