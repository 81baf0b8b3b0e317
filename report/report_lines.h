// TReportLines: the report as single-byte text lines, numbered from 0, held as one
// buffer in which every line is followed by CR LF (so the whole text costs nothing).
// The report is written in the order it is read, so lines are only ever added at the end.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

class TReportLines {
public:
    static constexpr std::string_view kLineEnd = "\r\n";

    // Room for `textBytes` of text (with the terminator that a string keeps after it, a
    // round 256 kB by default) before the buffer has to grow.
    explicit TReportLines(std::size_t textBytes = 256 * 1024 - 1);

    void Clear();
    void Append(std::string_view line);
    // Appends the line that `write(out)` writes at `out`, where it has `room` bytes, and
    // whose end it returns.
    template <typename TWrite>
    void AppendWritten(std::size_t room, TWrite&& write)
    {
        const std::size_t start = text_.size();
        text_.resize(start + room);
        const char* const end = write(text_.data() + start);
        text_.resize(static_cast<std::size_t>(end - text_.data()));
        text_.append(kLineEnd);
        starts_.push_back(start);
    }
    // Appends every line of `lines`.
    void Append(const TReportLines& lines);
    // The whole of line i without its CR LF; empty when line i does not exist.
    std::string_view Line(std::size_t i) const;
    std::size_t Count() const { return starts_.size(); }

    // Every line followed by CR LF, the last one included.
    std::string_view Text() const { return text_; }
    // Holds exactly `text`, cut into lines at each CR LF; a last line without one gets it.
    void SetText(std::string_view text);

private:
    std::string text_;
    std::vector<std::size_t> starts_;
};

}  // namespace tarvik
