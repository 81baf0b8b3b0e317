// make-shaped-game FOLDER SEED [SCENARIOS]: writes the small game whose campaign the test
// kit shapes from SEED as published campaigns are (8 to 40 scenarios, or SCENARIOS), its
// e-file at SAVE/GAME01.SAV, for pictures of the campaign map.
#include <cstdio>
#include <exception>
#include <string>

#include "testkit/campaign_shapes.h"

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: make-shaped-game FOLDER SEED [SCENARIOS]\n");
        return 2;
    }
    try {
        const auto seed = static_cast<std::uint32_t>(std::stoul(argv[2]));
        const std::size_t scenarios = argc == 4 ? std::stoul(argv[3]) : 0;
        if (argc == 4 && (scenarios < 3 || scenarios > 50)) {
            std::fprintf(stderr, "make-shaped-game: SCENARIOS is 3 to 50\n");
            return 2;
        }
        tarvik::writer::ShapedCampaignGame(seed, scenarios).Install().WriteTo(argv[1]);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-shaped-game: %s\n", error.what());
        return 1;
    }
}
