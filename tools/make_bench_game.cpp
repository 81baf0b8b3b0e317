// make-bench-game FOLDER: writes the largest installation that the game's files allow
// into FOLDER, with its saved game at FOLDER/SAVE/LARGEST.SAV, and lists the files that
// a report of it reads.
#include <cstdio>
#include <exception>
#include <string>

#include "tests/writer/largest_game.h"

using namespace tarvik;
using namespace tarvik::writer;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-bench-game FOLDER\n");
        return 2;
    }
    try {
        const TLargestGame game = TLargestGame::Make();
        const TInstallation installation = game.Install();
        installation.WriteTo(argv[1]);
        std::size_t total = 0;
        for (const auto& [path, bytes] : installation.files)
            total += bytes.size();
        std::printf("make-bench-game: %zu files, %zu bytes in %s (%zu units, %zu + %zu names, %zu equipment records)\n",
                    installation.files.size(), total, argv[1], game.efile.units.size(), game.efile.names1.size(),
                    game.efile.names2.size(), game.equipment.size());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-bench-game: %s\n", error.what());
        return 1;
    }
    return 0;
}
