#include "report/report_lines.h"

#include <algorithm>
#include <cstring>

namespace tarvik {

namespace {
// Room kept in front of the first line: the summary and the outcome lines are inserted
// and lengthened at the top of a finished roster, and moving the few lines above the
// change into this room costs nothing next to moving the whole roster down.
constexpr std::size_t kHeadroom = 4096;
}  // namespace

TReportLines::TReportLines()
{
    text_.reserve(256 * 1024);
    starts_.reserve(2048);
    Clear();
}

void TReportLines::Clear()
{
    text_.assign(kHeadroom, '\0');
    head_ = kHeadroom;
    starts_.clear();
}

void TReportLines::Append(std::string_view line)
{
    AppendWritten(line.size(), [line](char* out) { return std::copy(line.begin(), line.end(), out); });
}

std::size_t TReportLines::LineEnd(std::size_t i) const
{
    const std::size_t next = i + 1 < starts_.size() ? starts_[i + 1] : text_.size();
    return next - kLineEnd.size();
}

void TReportLines::MakeHeadroom(std::size_t needed)
{
    if (head_ >= needed)
        return;
    const std::size_t added = needed + kHeadroom;
    text_.insert(0, added, '\0');
    head_ += added;
    for (std::size_t& start : starts_)
        start += added;
}

void TReportLines::ShiftFront(std::size_t i, std::ptrdiff_t shift)
{
    // Moves the text of lines 0..i-1 by `shift` bytes (negative: toward the front).
    const std::size_t end = i < starts_.size() ? starts_[i] : text_.size();
    const std::size_t newHead = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(head_) + shift);
    std::memmove(text_.data() + newHead, text_.data() + head_, end - head_);
    head_ = newHead;
    for (std::size_t k = 0; k < i; ++k)
        starts_[k] = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(starts_[k]) + shift);
}

void TReportLines::Insert(std::size_t i, std::string_view line)
{
    if (i == starts_.size()) {
        Append(line);
        return;
    }
    if (i > starts_.size())
        return;
    const std::size_t added = line.size() + kLineEnd.size();
    if (i <= starts_.size() / 2) {
        // The lines above move up into the room in front.
        MakeHeadroom(added);
        const std::size_t at = starts_[i];
        ShiftFront(i, -static_cast<std::ptrdiff_t>(added));
        const std::size_t start = at - added;
        text_.replace(start, line.size(), line);
        text_.replace(start + line.size(), kLineEnd.size(), kLineEnd);
        starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(i), start);
        return;
    }
    const std::size_t at = starts_[i];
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
    const std::size_t oldLength = LineEnd(i) - starts_[i];
    const std::ptrdiff_t shift = static_cast<std::ptrdiff_t>(line.size()) - static_cast<std::ptrdiff_t>(oldLength);
    if (shift != 0 && i < starts_.size() / 2) {
        // The lines above line i move up (or down) at the front; line i then starts
        // where its new text ends at its CR LF, which stays in place.
        if (shift > 0)
            MakeHeadroom(static_cast<std::size_t>(shift));
        ShiftFront(i, -shift);
        starts_[i] = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(starts_[i]) - shift);
        text_.replace(starts_[i], line.size(), line);
        return;
    }
    const std::size_t at = starts_[i];
    text_.replace(at, oldLength, line);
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
