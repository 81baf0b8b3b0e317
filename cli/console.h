// Where tarvik-report meets the console: the program's entry, which hands the arguments
// on as UTF-8 (on Windows they arrive as UTF-16), and the lines written to stderr.
#pragma once

#include <string_view>

// The command itself, its arguments UTF-8 text (cli/main.cpp).
int ReportMain(int argc, char** argv);

namespace tarvik::console {

// Writes `text` and a line end to stderr. On a Windows console the text goes as UTF-16
// (WriteConsoleW), so that a path shows its own characters whatever the console's code
// page; elsewhere its bytes go as they are.
void WriteErrorLine(std::string_view text);

}  // namespace tarvik::console
