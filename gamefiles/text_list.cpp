#include "gamefiles/text_list.h"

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

void TTextList::ParseOwnBytes()
{
    lines_.clear();
    const std::size_t size = bytes_.size();
    std::size_t at = 0;
    while (at < size && bytes_[at] != 0) {
        const std::size_t start = at;
        while (at < size && bytes_[at] != '\r' && bytes_[at] != '\n' && bytes_[at] != 0)
            ++at;
        lines_.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(at - start)});
        if (at < size && bytes_[at] == '\r')
            ++at;
        if (at < size && bytes_[at] == '\n')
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
