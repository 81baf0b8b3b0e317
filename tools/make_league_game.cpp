// make-league-game FOLDER [SAVES [UNITS [EQUIPMENT]]]: writes an installation into FOLDER
// whose SAVE folder holds SAVES saves (1000) of one campaign, each with UNITS core units
// (100), over an equipment database of EQUIPMENT records (10001): a league's folder, for
// the history's benchmark.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "testkit/campaign_saves.h"

using namespace tarvik::writer;

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 5) {
        std::fprintf(stderr, "usage: make-league-game FOLDER [SAVES [UNITS [EQUIPMENT]]]\n");
        return 2;
    }
    const auto number = [&](int i, unsigned long fallback) {
        return argc > i ? std::strtoul(argv[i], nullptr, 10) : fallback;
    };
    try {
        const TInstallation installation = LeagueSaves(number(2, 1000), number(3, 100), number(4, 10001));
        installation.WriteTo(argv[1]);
        std::size_t total = 0;
        for (const auto& [path, bytes] : installation.files)
            total += bytes.size();
        std::printf("make-league-game: %zu files, %zu bytes in %s\n", installation.files.size(), total, argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-league-game: %s\n", error.what());
        return 1;
    }
    return 0;
}
