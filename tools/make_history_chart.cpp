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
#include "tools/tool_usage.h"

int main(int argc, char** argv)
{
    int status = 0;
    const auto line =
        tarvik::tools::ReadToolLine(argc, argv, {"usage: make-history-chart FOLDER OUT.svg", {}, 2, 2}, status);
    if (!line)
        return status;
    const std::string& folder = line->operands[0];
    const std::string& svg = line->operands[1];
    try {
        tarvik::writer::StorySaves().WriteTo(folder);
        const std::string saves = folder + tarvik::FolderSeparator() + "SAVE";
        const tarvik::THistory history = tarvik::ReadHistory(tarvik::MakeSaveList({saves}));
        std::fputs(tarvik::HistoryText(history).c_str(), stdout);
        std::ofstream out(svg, std::ios::binary);
        out << tarvik::HistoryChartSvg(history);
        if (!out.flush()) {
            std::fprintf(stderr, "make-history-chart: cannot write %s\n", svg.c_str());
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-history-chart: %s\n", error.what());
        return 1;
    }
    return 0;
}
