/*
 * Allocates the report's buffer and moves the text to a larger one when an append runs short.
 */
#include "report/report_lines.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace tarvik {

TReportLines::TReportLines(std::size_t textBytes)
    : data_(std::make_unique_for_overwrite<char[]>(textBytes)), capacity_(textBytes)
{
}

void TReportLines::Grow(std::size_t bytes)
{
    if (bytes > SIZE_MAX / 2 - size_)
        throw std::bad_alloc();
    const std::size_t capacity = std::max(capacity_ * 2, size_ + bytes);
    // Allocated before any member changes, so a failed allocation leaves the existing text intact.
    auto data = std::make_unique_for_overwrite<char[]>(capacity);
    std::memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    capacity_ = capacity;
}

}  // namespace tarvik
