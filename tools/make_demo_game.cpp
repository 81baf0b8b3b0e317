// make-demo-game FOLDER: writes a small made-up game installation into FOLDER, with a
// saved game at FOLDER/SAVE/DEMO01.SAV that shows every part of the report.
#include <cstdio>
#include <exception>

#include "testkit/demo_game.h"
#include "tools/tool_usage.h"

int main(int argc, char** argv)
{
    int status = 0;
    const auto line = tarvik::tools::ReadToolLine(argc, argv, {"usage: make-demo-game FOLDER", {}, 1, 1}, status);
    if (!line)
        return status;
    try {
        tarvik::writer::DemoGame().WriteTo(line->operands[0]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-demo-game: %s\n", error.what());
        return 1;
    }
    return 0;
}
