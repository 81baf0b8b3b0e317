// A folder of the program's own that a signal ending the process does not leave behind.
#pragma once

#include <string>

namespace tarvik::platform {

// While this object lives, SIGINT, SIGTERM or SIGHUP first removes the files in `folder`
// and the folder itself (not what lies in a folder below it), then ends the process as
// the action in place before would have (a handler such as InstallSaveCleanup's still
// runs). One at a time in a process; a signal the process was started to ignore stays
// ignored. On Windows, which has no such signals, it does nothing.
class TFolderRemovedOnSignals {
public:
    explicit TFolderRemovedOnSignals(const std::string& folder);
    ~TFolderRemovedOnSignals();
    TFolderRemovedOnSignals(const TFolderRemovedOnSignals&) = delete;
    TFolderRemovedOnSignals& operator=(const TFolderRemovedOnSignals&) = delete;
};

}  // namespace tarvik::platform
