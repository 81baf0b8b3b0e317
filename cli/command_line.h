// tarvik-report's command line read once into a plain struct: the mode, the options and
// the paths, every rule between them checked there and nowhere else.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "report/report_options.h"

namespace tarvik::cli {

// What the command prints: the report of one save, its campaign map, the history of
// many saves, or what changed from one save to another.
enum class TMode { Report, Campaign, History, Changes };

struct TCommandLine {
    TMode mode = TMode::Report;
    TReportOptions options;              // the unit lines' columns: the report alone reads them
    bool utf8 = false;                   // --utf8
    std::optional<std::string> csvFile;  // --csv's FILE as given, never empty
    std::optional<std::string> svgFile;  // --svg's FILE as given, never empty
    std::vector<std::string> paths;      // EFILE, each PATH of the history, or OLD and NEW; none empty
};

struct TParsed {
    enum class TKind {
        Run,      // `line` says what to run
        Help,     // --help
        Version,  // --version
        Wrong,    // `why` says what is wrong, for "tarvik-report: WHY" and the usage
    };
    TKind kind = TKind::Wrong;
    TCommandLine line;
    std::string why;
};

// Reads `arguments`, the command line without the program's name, as UTF-8 text.
TParsed ParseCommandLine(const std::vector<std::string>& arguments);

}  // namespace tarvik::cli
