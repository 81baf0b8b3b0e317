// tarvik-report --history: the table of many saves on stdout, and on request its CSV file.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tarvik {

// Reads every save that `paths` name and prints the history; `csvFile` (a full path)
// also receives its CSV file. Returns the exit status: 0 when a save was read, else 1,
// and 1 when the CSV file could not be saved or stdout could not take the text.
int RunHistoryCommand(const std::vector<std::string>& paths, const std::optional<std::string>& csvFile);

}  // namespace tarvik
