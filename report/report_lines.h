// TReportLines: the report as single-byte text lines, numbered from 0, held as one
// buffer in which every line is followed by CR LF (so the whole text costs nothing),
// with room in front of it for the lines that the summary puts at the top.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

class TReportLines {
public:
    static constexpr std::string_view kLineEnd = "\r\n";

    TReportLines();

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
    // Inserts before line i; i equal to Count() appends. A larger i does nothing.
    void Insert(std::size_t i, std::string_view line);
    // Replaces the characters of line i; nothing happens when line i does not exist.
    void Replace(std::size_t i, std::string_view line);
    // The whole of line i without its CR LF; empty when line i does not exist.
    std::string_view Line(std::size_t i) const;
    std::size_t Count() const { return starts_.size(); }

    // Every line followed by CR LF, the last one included.
    std::string_view Text() const { return std::string_view(text_).substr(head_); }
    // Holds exactly `text`, cut into lines at each CR LF; a last line without one gets it.
    void SetText(std::string_view text);

private:
    std::size_t LineEnd(std::size_t i) const;  // where line i's CR LF starts
    void MakeHeadroom(std::size_t needed);
    void ShiftFront(std::size_t i, std::ptrdiff_t shift);

    std::string text_;   // the lines from head_ on; the bytes before it are free room
    std::size_t head_ = 0;
    std::vector<std::size_t> starts_;
};

}  // namespace tarvik
