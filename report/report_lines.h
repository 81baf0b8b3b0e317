// TReportLines: the report's single-byte text, every line followed by CR LF. The report
// is written in the order it is read, so the text only ever grows at its end: a line's
// pieces are put one after the other, each by a checked append, and EndLine closes it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "report/line_text.h"

namespace tarvik {

class TReportLines {
public:
    static constexpr std::string_view kLineEnd = "\r\n";

    // Room for `textBytes` of text (with the terminator that a string keeps after it, a
    // round 256 kB by default) before the buffer has to grow.
    explicit TReportLines(std::size_t textBytes = 256 * 1024 - 1);

    void Clear() { text_.clear(); }

    // The line's next piece, as it is.
    TReportLines& Put(std::string_view piece)
    {
        text_.append(piece);
        return *this;
    }
    // A name from the game's files, with each NUL, CR and LF written as a space so that a
    // name never breaks a line.
    TReportLines& PutName(std::string_view name)
    {
        AppendName(text_, name);
        return *this;
    }
    // A decimal number.
    template <typename Integer>
    TReportLines& PutNumber(Integer value)
    {
        AppendNumber(text_, value);
        return *this;
    }
    // Ends the line being written: an empty line when nothing was put since the last end.
    void EndLine() { text_.append(kLineEnd); }
    // A whole line.
    void AppendLine(std::string_view line)
    {
        Put(line);
        EndLine();
    }
    // Every line of `other`, after the lines already here.
    void Append(const TReportLines& other) { text_.append(other.text_); }

    // Every line followed by CR LF, the last one included.
    std::string_view Text() const { return text_; }

private:
    std::string text_;
};

}  // namespace tarvik
