// make-small-games FOLDER: writes the test fixtures' small game and a few variants of it
// into subfolders of FOLDER, for comparing the reports of two builds of tarvik-report:
//   small/     the small game, its e-file at SAVE/GAME01.SAV
//   odd/       odd values: a unit class past the defined ones, control bytes and a comma
//              in names, an ability record past 60, a name slot past its section
//   root/      the small game with its e-file beside equip97.eqp, as in the root of a drive
#include <cstdio>
#include <exception>
#include <filesystem>

#include "tests/writer/game_writer.h"

using namespace tarvik::writer;

namespace {

TSmallGame OddGame()
{
    TSmallGame game = TSmallGame::Make();
    game.equipment[3].unitClass = 23;
    game.efile.names1 = {std::string("Gr\0y \"Wolf\", \rII\n", 18), "Second"};
    game.efile.units[0].flags1 = 0x04;
    game.efile.units[0].nameSlot = 1;
    game.efile.units[1].abilityRecord = 61;
    game.efile.units[2].flags1 = 0x04;
    game.efile.units[2].nameSlot = 7;
    game.efile.scenarioNames[0] = "Opening, \"Moves\"\r\n";
    game.scenarioTexts["RIVER.txt"] = "River; Line, \"North\"\r\n";
    return game;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-small-games FOLDER\n");
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        TSmallGame::Make().Install().WriteTo(folder / "small");
        OddGame().Install().WriteTo(folder / "odd");
        TSmallGame::Make().Install("GAME01.SAV").WriteTo(folder / "root");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-small-games: %s\n", error.what());
        return 1;
    }
    return 0;
}
