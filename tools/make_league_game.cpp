// make-league-game FOLDER [SAVES [UNITS [EQUIPMENT]]]: writes an installation into FOLDER
// whose SAVE folder holds SAVES saves (1000) of one campaign, each with UNITS core units
// (100), over an equipment database of EQUIPMENT records (10001): a league's folder, for
// the history's benchmark.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "testkit/campaign_saves.h"
#include "tools/tool_usage.h"

using namespace tarvik::writer;

int main(int argc, char** argv)
{
    int status = 0;
    const auto line =
        tarvik::tools::ReadToolLine(argc, argv,
                                    {"usage: make-league-game FOLDER [SAVES [UNITS [EQUIPMENT]]]", {}, 1, 4}, status);
    if (!line)
        return status;
    const std::vector<std::string>& operands = line->operands;
    const auto number = [&](std::size_t i, unsigned long fallback) {
        return operands.size() > i ? std::strtoul(operands[i].c_str(), nullptr, 10) : fallback;
    };
    const char* const folder = operands[0].c_str();
    try {
        const TInstallation installation = LeagueSaves(number(1, 1000), number(2, 100), number(3, 10001));
        installation.WriteTo(folder);
        std::size_t total = 0;
        for (const auto& [path, bytes] : installation.files)
            total += bytes.size();
        std::printf("make-league-game: %zu files, %zu bytes in %s\n", installation.files.size(), total, folder);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-league-game: %s\n", error.what());
        return 1;
    }
    return 0;
}
