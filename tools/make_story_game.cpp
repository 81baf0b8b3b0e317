// make-story-game FOLDER: writes a made-up campaign's story of a dozen saves into FOLDER,
// with the saves in FOLDER/SAVE, for tarvik-report --history FOLDER/SAVE.
#include <cstdio>
#include <exception>

#include "testkit/campaign_saves.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-story-game FOLDER\n");
        return 2;
    }
    try {
        tarvik::writer::StorySaves().WriteTo(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-story-game: %s\n", error.what());
        return 1;
    }
    return 0;
}
