// tarvik-report's exit statuses, each named once.
#pragma once

namespace tarvik::cli {

// A report, a campaign map, "No core units"; with --history, a save was read.
inline constexpr int kExitDone = 0;
// The run failed, a file could not be saved, stdout did not take the text; with
// --history, no save was read.
inline constexpr int kExitFailed = 1;
// A wrong command line: its reason and the usage went to stderr.
inline constexpr int kExitUsage = 2;

}  // namespace tarvik::cli
