// TReportLines: the report's single-byte text, every line followed by CR LF. The report
// is written in the order it is read, so the text only ever grows at its end: a line's
// pieces are put one after the other, each by an append that checks its room first (and
// grows the buffer when it is short), and EndLine closes it.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

#include "report/line_text.h"

namespace tarvik {

class TReportLines {
public:
    static constexpr std::string_view kLineEnd = "\r\n";

    // Room for `textBytes` of text (a round 256 kB by default) before the buffer has to grow.
    explicit TReportLines(std::size_t textBytes = 256 * 1024);

    void Clear() { size_ = 0; }

    // The line's next piece, as it is.
    TReportLines& Put(std::string_view piece)
    {
        if (piece.empty())  // an empty view may have no data at all
            return *this;
        std::memcpy(Room(piece.size()), piece.data(), piece.size());
        size_ += piece.size();
        return *this;
    }
    // A name from the game's files, with each NUL, CR and LF written as a space so that a
    // name never breaks a line.
    TReportLines& PutName(std::string_view name)
    {
        if (!HoldsLineBreaking(name))
            return Put(name);
        char* out = Room(name.size());
        for (const char c : name)
            *out++ = IsLineBreaking(c) ? ' ' : c;
        size_ += name.size();
        return *this;
    }
    // A decimal number.
    template <typename Integer>
    TReportLines& PutNumber(Integer value)
    {
        constexpr std::size_t kDigits = 24;  // a sign and the digits of any 64-bit number
        char* const out = Room(kDigits);
        size_ = static_cast<std::size_t>(std::to_chars(out, out + kDigits, value).ptr - data_.get());
        return *this;
    }
    // Ends the line being written: an empty line when nothing was put since the last end.
    void EndLine() { Put(kLineEnd); }
    // A whole line.
    void AppendLine(std::string_view line)
    {
        Put(line);
        EndLine();
    }
    // Every line of `other` (another text), after the lines already here.
    void Append(const TReportLines& other) { Put(other.Text()); }

    // Every line followed by CR LF, the last one included.
    std::string_view Text() const { return {data_.get(), size_}; }

private:
    // Where `bytes` more bytes go, with room made for them when the buffer is short.
    char* Room(std::size_t bytes)
    {
        if (bytes > capacity_ - size_) [[unlikely]]
            Grow(bytes);
        return data_.get() + size_;
    }
    void Grow(std::size_t bytes);

    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace tarvik
