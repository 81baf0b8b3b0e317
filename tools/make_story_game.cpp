// make-story-game FOLDER: writes a made-up campaign's story of a dozen saves into FOLDER,
// with the saves in FOLDER/SAVE, for tarvik-report --history FOLDER/SAVE.
#include <cstdio>
#include <exception>

#include "testkit/campaign_saves.h"
#include "tools/tool_usage.h"

int main(int argc, char** argv)
{
    int status = 0;
    const auto line = tarvik::tools::ReadToolLine(argc, argv, {"usage: make-story-game FOLDER", {}, 1, 1}, status);
    if (!line)
        return status;
    try {
        tarvik::writer::StorySaves().WriteTo(line->operands[0]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-story-game: %s\n", error.what());
        return 1;
    }
    return 0;
}
