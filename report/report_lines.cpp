#include "report/report_lines.h"

namespace tarvik {

namespace {
constexpr std::string_view kLineEnd = "\r\n";
}

TReportLines::TReportLines()
{
    text_.reserve(256 * 1024);
    starts_.reserve(2048);
}

void TReportLines::Clear()
{
    text_.clear();
    starts_.clear();
}

void TReportLines::Append(std::string_view line)
{
    starts_.push_back(text_.size());
    text_.append(line);
    text_.append(kLineEnd);
}

std::size_t TReportLines::LineEnd(std::size_t i) const
{
    const std::size_t next = i + 1 < starts_.size() ? starts_[i + 1] : text_.size();
    return next - kLineEnd.size();
}

void TReportLines::Insert(std::size_t i, std::string_view line)
{
    if (i == starts_.size()) {
        Append(line);
        return;
    }
    if (i > starts_.size())
        return;
    const std::size_t at = starts_[i];
    const std::size_t added = line.size() + kLineEnd.size();
    text_.insert(at, added, '\0');
    text_.replace(at, line.size(), line);
    text_.replace(at + line.size(), kLineEnd.size(), kLineEnd);
    starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(i), at);
    for (std::size_t k = i + 1; k < starts_.size(); ++k)
        starts_[k] += added;
}

void TReportLines::Replace(std::size_t i, std::string_view line)
{
    if (i >= starts_.size())
        return;
    const std::size_t at = starts_[i];
    const std::size_t oldLength = LineEnd(i) - at;
    text_.replace(at, oldLength, line);
    const std::ptrdiff_t shift = static_cast<std::ptrdiff_t>(line.size()) - static_cast<std::ptrdiff_t>(oldLength);
    for (std::size_t k = i + 1; k < starts_.size(); ++k)
        starts_[k] = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(starts_[k]) + shift);
}

std::string_view TReportLines::Line(std::size_t i) const
{
    if (i >= starts_.size())
        return {};
    return std::string_view(text_).substr(starts_[i], LineEnd(i) - starts_[i]);
}

void TReportLines::SetText(std::string_view text)
{
    Clear();
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find(kLineEnd, at);
        if (end == std::string_view::npos) {
            Append(text.substr(at));
            break;
        }
        Append(text.substr(at, end - at));
        at = end + kLineEnd.size();
    }
}

}  // namespace tarvik
