// make-history-chart FOLDER OUT.svg: writes a made-up campaign's story of 12 saves into
// FOLDER, reads their history as tarvik-report --history FOLDER/SAVE does, and writes the
// chart of its campaign to OUT.svg: the README's picture.
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "gamefiles/paths.h"
#include "run/history.h"
#include "testkit/campaign_saves.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-history-chart FOLDER OUT.svg\n");
        return 2;
    }
    try {
        tarvik::writer::StorySaves().WriteTo(argv[1]);
        const std::string saves = std::string(argv[1]) + tarvik::FolderSeparator() + "SAVE";
        const tarvik::THistory history = tarvik::ReadHistory(tarvik::MakeSaveList({saves}));
        std::fputs(tarvik::HistoryText(history).c_str(), stdout);
        std::ofstream out(argv[2], std::ios::binary);
        out << tarvik::HistoryChartSvg(history);
        if (!out.flush()) {
            std::fprintf(stderr, "make-history-chart: cannot write %s\n", argv[2]);
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-history-chart: %s\n", error.what());
        return 1;
    }
    return 0;
}
