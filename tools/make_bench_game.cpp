// make-bench-game FOLDER: writes the largest installation that the game's files allow
// into FOLDER, with its saved game at FOLDER/SAVE/LARGEST.SAV, and lists the files that
// a report of it reads.
//
// make-bench-game --line-ends FOLDER: the same installation with equip97.txt made of
// 64 MiB of line ends alone (every equipment name empty), the largest text file a run
// reads and the one that costs most memory per byte.
#include <cstdio>
#include <exception>
#include <string>

#include "gamefiles/text_list.h"
#include "testkit/largest_game.h"
#include "tools/tool_usage.h"

using namespace tarvik;
using namespace tarvik::writer;

int main(int argc, char** argv)
{
    int status = 0;
    const auto line =
        tools::ReadToolLine(argc, argv, {"usage: make-bench-game [--line-ends] FOLDER", {"--line-ends"}, 1, 1}, status);
    if (!line)
        return status;
    const bool lineEnds = line->options.count("--line-ends") > 0;
    const char* const folder = line->operands[0].c_str();
    try {
        const TLargestGame game = TLargestGame::Make();
        TInstallation installation = game.Install();
        if (lineEnds)
            installation.Put("equip97.txt", TFileBytes(TTextList::kMaxFileBytes, '\n'));
        installation.WriteTo(folder);
        std::size_t total = 0;
        for (const auto& [path, bytes] : installation.files)
            total += bytes.size();
        std::printf(
            "make-bench-game: %zu files, %zu bytes in %s (%zu units, %zu + %zu names, %zu equipment records%s)\n",
            installation.files.size(), total, folder, game.efile.units.size(), game.efile.names1.size(),
            game.efile.names2.size(), game.equipment.size(), lineEnds ? ", equip97.txt of line ends alone" : "");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-bench-game: %s\n", error.what());
        return 1;
    }
    return 0;
}
