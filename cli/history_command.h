// tarvik-report --history: the table of many saves on stdout, and on request its CSV file.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tarvik {

// What the command line gave beside --history.
struct THistoryCommandLine {
    std::vector<std::string> paths;  // EFILE and each PATH
    bool campaign = false;           // --campaign or --svg, which the history refuses
    bool csvGiven = false;
    std::string csv;  // --csv's FILE
};

// Checks the command line: a wrong one ends through `usage(why)` (which prints the usage
// and returns the status). Then reads every save that the paths name and prints the
// history, also saved as the CSV file when asked. Returns the exit status: 0 when a save
// was read, else 1, and 1 when the CSV file could not be saved or stdout could not take
// the text.
int RunHistoryCommand(const THistoryCommandLine& line, const std::function<int(const std::string&)>& usage);

}  // namespace tarvik
