// make-shaped-game FOLDER SEED [SCENARIOS]: writes the small game whose campaign the test
// kit shapes from SEED as published campaigns are (8 to 40 scenarios, or SCENARIOS), its
// e-file at SAVE/GAME01.SAV, for pictures of the campaign map.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "testkit/campaign_shapes.h"
#include "tools/tool_usage.h"

int main(int argc, char** argv)
{
    int status = 0;
    const auto line =
        tarvik::tools::ReadToolLine(argc, argv, {"usage: make-shaped-game FOLDER SEED [SCENARIOS]", {}, 2, 3}, status);
    if (!line)
        return status;
    const std::vector<std::string>& operands = line->operands;
    try {
        const auto seed = static_cast<std::uint32_t>(std::stoul(operands[1]));
        const std::size_t scenarios = operands.size() == 3 ? std::stoul(operands[2]) : 0;
        if (operands.size() == 3 && (scenarios < 3 || scenarios > 50)) {
            std::fprintf(stderr, "make-shaped-game: SCENARIOS is 3 to 50\n");
            return 2;
        }
        tarvik::writer::ShapedCampaignGame(seed, scenarios).Install().WriteTo(operands[0]);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-shaped-game: %s\n", error.what());
        return 1;
    }
}
