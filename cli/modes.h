// tarvik-report's modes, a function each: what the command line chose, run with stdout
// and stderr. Each returns the exit status. A new mode is one function here and one case
// of RunMode.
#pragma once

#include "cli/command_line.h"

namespace tarvik::cli {

// The report of the e-file (cli/report_mode.cpp).
int RunReportMode(const TCommandLine& line);
// The campaign map of the e-file, its picture saved with --svg (cli/campaign_mode.cpp).
int RunCampaignMode(const TCommandLine& line);
// The history of the saves the paths name (cli/history_mode.cpp).
int RunHistoryMode(const TCommandLine& line);
// What changed from the first save to the second (cli/changes_mode.cpp).
int RunChangesMode(const TCommandLine& line);

// The mode that `line` chose.
int RunMode(const TCommandLine& line);

}  // namespace tarvik::cli
