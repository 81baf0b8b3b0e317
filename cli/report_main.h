// The whole of tarvik-report, for main: the command line parsed, the mode run, no
// exception let out.
#pragma once

namespace tarvik::cli {

// The command on `argc` and `argv`, its arguments UTF-8 text. Returns the exit status.
int ReportMain(int argc, char** argv);

}  // namespace tarvik::cli
