/*
 * Composes the run's error text from file, place and cause, and raises a separate error for reads
 * outside a buffer.
 */
#include "gamefiles/run_error.h"

#include <stdexcept>

#include "gamefiles/bytes.h"

namespace tarvik {

namespace {
std::string Compose(const std::string& file, const std::string& place, const std::string& what)
{
    std::string cause = file.empty() ? what : file + ": " + what;
    if (!place.empty())
        cause += " (" + place + ")";
    return cause;
}
}  // namespace

// The base is built first, so Compose reads the three strings before the members move them away.
TRunError::TRunError(std::string file, std::string place, std::string what)
    : std::runtime_error(Compose(file, place, what)),
      file_(std::move(file)),
      place_(std::move(place)),
      what_(std::move(what))
{
}

std::string TRunError::Cause() const
{
    return Compose(file_, place_, what_);
}

std::string AtOffset(std::size_t offset)
{
    return "offset " + std::to_string(offset);
}

}  // namespace tarvik

namespace tarvik {

// std::out_of_range is not a TRunError, so a handler for TRunError alone does not catch it.
void FailReadOutside(std::size_t bufferSize, std::size_t offset, std::size_t size)
{
    throw std::out_of_range("read of " + std::to_string(size) + " bytes at offset " + std::to_string(offset) +
                            " outside a buffer of " + std::to_string(bufferSize));
}

}  // namespace tarvik
