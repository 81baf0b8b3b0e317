// make-demo-game FOLDER: writes a small made-up game installation into FOLDER, with a
// saved game at FOLDER/SAVE/DEMO01.SAV that shows every part of the report.
#include <cstdio>
#include <exception>

#include "testkit/demo_game.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-demo-game FOLDER\n");
        return 2;
    }
    try {
        tarvik::writer::DemoGame().WriteTo(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-demo-game: %s\n", error.what());
        return 1;
    }
    return 0;
}
