// make-small-games FOLDER: writes the test fixtures' small game and a few variants of it
// into subfolders of FOLDER, for comparing the reports of two builds of tarvik-report:
//   small/     the small game, its e-file at SAVE/GAME01.SAV
//   odd/       odd values: a unit class past the defined ones, control bytes and a comma
//              in names, an ability record past 60, a name slot past its section
//   root/      the small game with its e-file beside equip97.eqp, as in the root of a drive
//   letters/   names outside ASCII: the save names the campaign file "\xC4RMEL.CAM" and
//              a scenario "M\xDCHLE.SCN" (Windows-1252 bytes), and the files carry those
//              names in UTF-8, as Windows stores them and Linux keeps them
#include <cstdio>
#include <exception>
#include <filesystem>

#include "testkit/game_writer.h"
#include "tools/tool_usage.h"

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

TInstallation LettersGame()
{
    TSmallGame game = TSmallGame::Make();
    game.efile.campaignFile = "\xC4RMEL.CAM";
    game.efile.names1 = {"Gr\xE5 Ulv"};
    game.scenarios[1].fileName = "M\xDCHLE.SCN";
    game.scenarioTexts.erase("RIVER.txt");
    game.scenarioTexts["M\xDCHLE.txt"] = "M\xFChlenbach\r\n";
    TInstallation installation = game.Install();
    for (const auto& [bytes, utf8] :
         {std::pair<std::string, std::string>{"SCENARIO/\xC4RMEL.CAM", "SCENARIO/\xC3\x84RMEL.CAM"},
          {"SCENARIO/M\xDCHLE.txt", "SCENARIO/M\xC3\x9CHLE.txt"}}) {
        installation.files[utf8] = installation.files.at(bytes);
        installation.files.erase(bytes);
    }
    return installation;
}

}  // namespace

int main(int argc, char** argv)
{
    int status = 0;
    const auto line = tarvik::tools::ReadToolLine(argc, argv, {"usage: make-small-games FOLDER", {}, 1, 1}, status);
    if (!line)
        return status;
    try {
        const std::filesystem::path folder = line->operands[0];
        TSmallGame::Make().Install().WriteTo(folder / "small");
        OddGame().Install().WriteTo(folder / "odd");
        TSmallGame::Make().Install("GAME01.SAV").WriteTo(folder / "root");
        LettersGame().WriteTo(folder / "letters");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-small-games: %s\n", error.what());
        return 1;
    }
    return 0;
}
