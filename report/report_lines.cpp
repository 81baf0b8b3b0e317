#include "report/report_lines.h"

#include <algorithm>

namespace tarvik {

TReportLines::TReportLines(std::size_t textBytes)
{
    text_.reserve(textBytes);
    starts_.reserve(2048);
}

void TReportLines::Clear()
{
    text_.clear();
    starts_.clear();
}

void TReportLines::Append(std::string_view line)
{
    AppendWritten(line.size(), [line](char* out) { return std::copy(line.begin(), line.end(), out); });
}

void TReportLines::Append(const TReportLines& lines)
{
    const std::size_t shift = text_.size();
    text_.append(lines.text_);
    for (const std::size_t start : lines.starts_)
        starts_.push_back(start + shift);
}

std::string_view TReportLines::Line(std::size_t i) const
{
    if (i >= starts_.size())
        return {};
    const std::size_t next = i + 1 < starts_.size() ? starts_[i + 1] : text_.size();
    return std::string_view(text_).substr(starts_[i], next - kLineEnd.size() - starts_[i]);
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
