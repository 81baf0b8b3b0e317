// The report's way to stdout: held until the command has saved every file it saves, then
// written whole with every write checked, the final flush and close included, so that
// tarvik-report never ends as if the report had been given when it was not.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "run/display_text.h"
#include "run/messages.h"

namespace tarvik {

// Call first thing in main, before any file is opened. A descriptor among 0, 1 and 2 that
// is closed at start is filled with one that is open for reading only, so that no file
// the run opens can take its number (a CSV file's temporary file would otherwise receive
// the report) and every write to a closed stdout fails as it should. Returns false when
// that cannot be done. Does nothing on Windows, whose C library keeps 0, 1 and 2 for the
// standard streams even when the process was started without them (a write to such a
// stdout fails).
bool FillClosedStandardDescriptors();

class TStdoutReport {
public:
    // Bytes go out in `form` (console::StdoutForm), on a Windows console as its characters.
    explicit TStdoutReport(TReportForm form = {}, bool windowsConsole = false);

    // Keeps `bytes` for stdout. Nothing held reaches it before Finish, which the command
    // calls once every file it saves is saved: a reader that stops early (SIGPIPE, at its
    // default, then ends the command) can never keep a file from being saved.
    void Hold(std::string_view bytes);
    // The same without a copy, for bytes that stay as they are until Finish (the report,
    // which lies in the run's tables).
    void HoldLasting(std::string_view bytes);

    // Writes `bytes` to stdout now. After a failure nothing more is written.
    void Write(std::string_view bytes);

    // Writes what is held, then closes stdout when anything was written to it. True when
    // everything reached it; else Reason() says why not.
    bool Finish();

    bool Failed() const { return failed_; }
    // The system's reason for the first failure.
    const std::string& Reason() const { return reason_; }

private:
    void Fail(int error);

    TReportForm form_;
    bool windowsConsole_;
    std::vector<std::string_view> held_;  // in order, each a lasting text or one of copies_
    std::deque<std::string> copies_;      // a deque: a new copy moves none before it
    bool wrote_ = false;
    bool failed_ = false;
    std::string reason_;
};

}  // namespace tarvik
