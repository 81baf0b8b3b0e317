// history-bench: tarvik-report --history over a league's folder against the cost of
// reading the same files.
//
//   history-bench RUNS GAME -- REPORT
//
// Runs `cat` of every save in GAME/SAVE and of the game's files that the history reads
// (equip97.eqp, equip97.txt, gui97.txt and GAME/SCENARIO's files; output to /dev/null)
// and `REPORT --history GAME/SAVE` (stdout to /dev/null) RUNS times each, in pairs, after
// a few warm-up runs; prints the median wall time of each and the median of the pairs'
// ratios (goal: at most 0.50, the history reads on every processor) and the history's
// peak resident memory (goal: at most 32 MiB); exits 1 when a goal is not met.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/process_runs.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> FilesIn(const fs::path& folder)
{
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() != 4 || args[2] != "--") {
        std::fprintf(stderr, "usage: history-bench RUNS GAME -- REPORT\n");
        return 2;
    }
    const int runs = std::atoi(args[0].c_str());
    if (runs < 30) {
        std::fprintf(stderr, "history-bench: at least 30 runs\n");
        return 2;
    }
    const fs::path game = args[1];
    std::vector<std::string> cat = {"/bin/cat"};
    const std::vector<std::string> saves = FilesIn(game / "SAVE");
    cat.insert(cat.end(), saves.begin(), saves.end());
    for (const char* name : {"equip97.eqp", "equip97.txt", "gui97.txt"})
        cat.push_back((game / name).string());
    const std::vector<std::string> scenario = FilesIn(game / "SCENARIO");
    cat.insert(cat.end(), scenario.begin(), scenario.end());
    const std::vector<std::string> history = {args[3], "--history", (game / "SAVE").string()};

    const bench::TPairs pairs = bench::RunPairs(runs, history, cat, 5);
    const double peakMiB = static_cast<double>(bench::PeakKiB(history)) / 1024.0;
    const std::string catLabel = "cat of the saves and game files (" + std::to_string(cat.size() - 1) + " files)";
    std::printf("--history over %zu saves, %d pairs of runs:\n", saves.size(), runs);
    std::printf("  %-52s median %.3f ms\n", catLabel.c_str(), bench::Median(pairs.bTimes) * 1e3);
    std::printf("  %-52s median %.3f ms\n", "tarvik-report --history", bench::Median(pairs.aTimes) * 1e3);
    bench::TGoals goals;
    goals.Report("ratio history / cat, median of the pairs", pairs.Ratio(), "", 0.5, pairs.Steady());
    goals.Report("peak resident memory of the history", peakMiB, " MiB", 32.0);
    return goals.Missed() == 0 ? 0 : 1;
}
