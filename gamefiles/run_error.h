// The one error type of a report run: which file, where in it, and what was wrong.
#pragma once

#include <stdexcept>
#include <string>

namespace tarvik {

class TRunError : public std::runtime_error {
public:
    TRunError(std::string file, std::string place, std::string what);

    const std::string& File() const { return file_; }
    const std::string& Place() const { return place_; }
    const std::string& What() const { return what_; }

    // "FILE: WHAT (PLACE)", the line a player sees under the error message.
    std::string Cause() const;

private:
    std::string file_;
    std::string place_;
    std::string what_;
};

// "offset 23310", the usual place inside a binary file.
std::string AtOffset(std::size_t offset);

}  // namespace tarvik
