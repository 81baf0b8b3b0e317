// The tools' command lines, read one way: --help prints the usage on stdout and ends with
// status 0; an option the tool does not take, or too few or too many arguments, print it
// on stderr and end with status 2, before anything is written. "--" ends the options.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik::tools {

struct TToolLine {
    std::set<std::string> options;      // the options given, of those the tool takes
    std::vector<std::string> operands;  // the other arguments, in order
};

struct TToolUsage {
    std::string_view usage;                 // "usage: make-demo-game FOLDER"
    std::vector<std::string_view> options;  // the options it takes ("--line-ends")
    std::size_t fewest = 0;                 // operands
    std::size_t most = 0;
};

// `argc` and `argv` read by `usage`. Without a value, the program ends with `status`:
// the usage was printed.
inline std::optional<TToolLine> ReadToolLine(int argc, char** argv, const TToolUsage& usage, int& status)
{
    TToolLine line;
    bool wrong = false;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument == "--help") {
            std::printf("%.*s\n", static_cast<int>(usage.usage.size()), usage.usage.data());
            status = std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
            return std::nullopt;
        } else if (!optionsEnded && argument.size() > 1 && argument.front() == '-') {
            bool known = false;
            for (const std::string_view option : usage.options)
                known = known || option == argument;
            if (known)
                line.options.insert(argument);
            else
                wrong = true;
        } else {
            line.operands.push_back(argument);
        }
    }
    if (wrong || line.operands.size() < usage.fewest || line.operands.size() > usage.most) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(usage.usage.size()), usage.usage.data());
        status = 2;
        return std::nullopt;
    }
    return line;
}

}  // namespace tarvik::tools
