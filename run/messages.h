// The first lines of the messages that the windows' boxes and the command's stderr show,
// each spelled once, and the cause that a failed run shows below its first line.
#pragma once

#include <cstddef>
#include <exception>
#include <new>
#include <string>
#include <string_view>

#include "gamefiles/run_error.h"

namespace tarvik {

inline constexpr std::string_view kCheckYourEFile = "Error! Check your e-file!";
inline constexpr std::string_view kNoCoreUnits = "No core units";
inline constexpr std::string_view kSaveQuestion = "Save at Excel format?";
inline constexpr std::string_view kCsvNotSaved = "Could not save the CSV file.";
inline constexpr std::string_view kPictureNotSaved = "Could not save the picture.";
inline constexpr std::string_view kReportNotWritten = "Could not write the report.";
inline constexpr std::string_view kSavesChooserNotOpened = "The chooser of saves could not open.";

// What the windows show while they read the saves chosen for a history: "Reading the
// saves: 2 of 4".
inline std::string ReadingProgressText(std::size_t read, std::size_t total)
{
    return "Reading the saves: " + std::to_string(read) + " of " + std::to_string(total);
}

// The cause of a run that ran out of memory while it built `building`.
inline std::string NotEnoughMemoryFor(std::string_view building)
{
    return "not enough memory for " + std::string(building);
}

// The cause that a failed run shows below kCheckYourEFile for the failure it ended with:
// a TRunError's own cause, NotEnoughMemoryFor(building) for want of memory, another
// exception's text, and for anything else "an unexpected failure".
inline std::string CauseOf(std::exception_ptr failure, std::string_view building = "the report")
{
    try {
        std::rethrow_exception(failure);
    } catch (const TRunError& error) {
        return error.Cause();
    } catch (const std::bad_alloc&) {
        return NotEnoughMemoryFor(building);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "an unexpected failure";
    }
}

}  // namespace tarvik
