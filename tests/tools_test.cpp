// The programs of tools/ on their command lines: --help prints the usage and ends, and
// a wrong command line prints it on stderr, all without writing a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testkit/child_process.h"
#include "testkit/test_files.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;
using namespace tarvik::testing;

struct TTool {
    std::string name;  // the program's name, made from its file's (make_demo_game.cpp)
    std::string path;  // empty when the build has no program of that name
};

// TARVIK_TOOLS: "name=path|" for each tools/*.cpp.
std::vector<TTool> Tools()
{
    std::vector<TTool> tools;
    const std::string list = TARVIK_TOOLS;
    for (std::size_t start = 0, end; (end = list.find('|', start)) != std::string::npos; start = end + 1) {
        const std::string entry = list.substr(start, end - start);
        const std::size_t equals = entry.find('=');
        tools.push_back({entry.substr(0, equals), entry.substr(equals + 1)});
    }
    return tools;
}

// `tool` run with `arguments` in an empty current folder, which must stay empty.
TChildResult RunInAnEmptyFolder(const TTool& tool, const std::vector<std::string>& arguments)
{
    const TScratchFolder capture("tools-capture");
    const TScratchFolder work("tools-work");
    const fs::path before = fs::current_path();
    fs::current_path(work.Path());
    TChildResult result;
    try {
        result = RunChild(HostPath(tool.path), arguments, capture.Path());
    } catch (...) {
        fs::current_path(before);
        throw;
    }
    fs::current_path(before);
    EXPECT_TRUE(fs::is_empty(work.Path())) << tool.name << " wrote into its folder";
    return result;
}

TEST(Tools, PrintTheirUsageOnStdoutForHelpAndWriteNothing)
{
    const std::vector<TTool> tools = Tools();
    ASSERT_FALSE(tools.empty());
    for (const TTool& tool : tools) {
        ASSERT_FALSE(tool.path.empty()) << "tools/ has a file for " << tool.name << ", but no program of that name";
        const TChildResult result = RunInAnEmptyFolder(tool, {"--help"});
        EXPECT_EQ(result.exitCode, 0) << tool.name;
        EXPECT_TRUE(result.out.starts_with("usage: " + tool.name + " ")) << tool.name << ": " << result.out;
        EXPECT_EQ(result.err, "") << tool.name;
    }
}

TEST(Tools, PrintTheirUsageOnStderrForAWrongCommandLineAndWriteNothing)
{
    const std::vector<std::vector<std::string>> wrongLines = {
        {"--no-such-option", "made"},
        {"made", "made2", "made3", "made4", "made5", "made6"},
    };
    for (const TTool& tool : Tools()) {
        if (tool.path.empty())
            continue;  // the case above names it
        const std::string usage = RunInAnEmptyFolder(tool, {"--help"}).out;
        for (const std::vector<std::string>& arguments : wrongLines) {
            const TChildResult result = RunInAnEmptyFolder(tool, arguments);
            EXPECT_EQ(result.exitCode, 2) << tool.name << " " << arguments[0];
            EXPECT_EQ(result.out, "") << tool.name << " " << arguments[0];
            EXPECT_EQ(result.err, usage) << tool.name << " " << arguments[0];
        }
    }
}

}  // namespace
}  // namespace tarvik
