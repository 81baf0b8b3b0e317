// process-bench: the whole process against a base build of it and against the cost of
// reading the game's files. Each mode prints its figures beside their goals and exits 1
// when a goal is not met.
//
//   process-bench [--against BASE] RUNS CSVFILE EFILE GAMEFILE... -- REPORT [OPTION...]
//
// Runs `REPORT OPTION... --csv CSVFILE EFILE` (stdout to /dev/null; the CSV file is
// replaced from the first run on) in pairs with `cat EFILE GAMEFILE...` and prints the
// medians and their ratio (a figure, the floor of reading the files); its peak resident
// memory (goal: at most 4 MiB). With BASE (another build of the report), also runs it
// with the same arguments in pairs with REPORT, with --csv and without: REPORT at most
// 1.00 times BASE's time, each.
//
//   process-bench --peak TEXTFILE -- REPORT [OPTION...] EFILE
//
// The peak resident memory of the report on an installation whose text file TEXTFILE is
// large: at most 4 MiB beyond that file's size, however many lines it holds.
//
//   process-bench --paired RUNS GOAL -- COMMAND... -- BASE...
//
// Runs COMMAND and BASE in pairs; the median of the pairs' ratios at most GOAL.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/process_runs.h"

using bench::Median;
using bench::TGoals;
using bench::TPairs;

namespace {

constexpr double kMiB = 1024.0;  // KiB in a MiB

int PeakOfALargeTextFile(const std::string& textFile, const std::vector<std::string>& report)
{
    struct stat info {};
    if (::stat(textFile.c_str(), &info) != 0) {
        std::perror(textFile.c_str());
        return 2;
    }
    const double fileMiB = static_cast<double>(info.st_size) / (1024.0 * 1024.0);
    const double peakMiB = static_cast<double>(bench::PeakKiB(report)) / kMiB;
    std::printf("a text file of %.2f MiB of line ends alone:\n", fileMiB);
    TGoals goals;
    goals.Report("peak resident memory beyond the file's size", peakMiB - fileMiB, " MiB", 4.0);
    return goals.Missed() == 0 ? 0 : 1;
}

std::string Joined(const std::vector<std::string>& command)
{
    std::string text;
    for (const std::string& arg : command) {
        if (!text.empty())
            text += ' ';
        text.append(arg, arg.find_last_of('/') + 1);
    }
    return text;
}

int Paired(int runs, double goal, const std::vector<std::string>& command, const std::vector<std::string>& base)
{
    const TPairs pairs = bench::RunPairs(runs, command, base);
    std::printf("two commands, %d pairs of runs:\n", runs);
    std::printf("  %s\n    median %.3f ms\n", Joined(command).c_str(), Median(pairs.aTimes) * 1e3);
    std::printf("  %s\n    median %.3f ms\n", Joined(base).c_str(), Median(pairs.bTimes) * 1e3);
    TGoals goals;
    goals.Report("ratio, median of the pairs", pairs.Ratio(), "", goal, pairs.Steady());
    return goals.Missed() == 0 ? 0 : 1;
}

std::vector<std::string> WithoutCsv(std::vector<std::string> report)
{
    const auto csv = std::find(report.begin(), report.end(), "--csv");
    report.erase(csv, csv + 2);
    return report;
}

int Whole(int runs, const std::string& base, const std::vector<std::string>& cat, const std::vector<std::string>& report)
{
    const TPairs floor = bench::RunPairs(runs, report, cat);
    std::printf("whole process, %d pairs of runs:\n", runs);
    std::printf("  %-52s median %.3f ms\n", "tarvik-report, every option, --csv replacing a file",
                Median(floor.aTimes) * 1e3);
    std::printf("  %-52s median %.3f ms\n", ("cat of the files it reads (" + std::to_string(cat.size() - 1) + ")").c_str(),
                Median(floor.bTimes) * 1e3);
    std::printf("  %-52s %8.3f (a figure: the floor is the files' reading)\n", "ratio report / cat, median of the pairs",
                floor.Ratio());
    TGoals goals;
    goals.Report("peak resident memory of the report", static_cast<double>(bench::PeakKiB(report)) / kMiB, " MiB",
                 4.0);
    if (!base.empty()) {
        std::vector<std::string> baseReport = report;
        baseReport.front() = base;
        const TPairs withCsv = bench::RunPairs(runs, report, baseReport);
        std::printf("  against %s, the same arguments, medians %.3f ms and %.3f ms\n", base.c_str(),
                    Median(withCsv.aTimes) * 1e3, Median(withCsv.bTimes) * 1e3);
        goals.Report("ratio report / base, --csv, median of the pairs", withCsv.Ratio(), "", 1.0, withCsv.Steady());
        const TPairs noCsv = bench::RunPairs(runs, WithoutCsv(report), WithoutCsv(baseReport));
        std::printf("  the same without --csv, medians %.3f ms and %.3f ms\n", Median(noCsv.aTimes) * 1e3,
                    Median(noCsv.bTimes) * 1e3);
        goals.Report("ratio report / base, no --csv, median of the pairs", noCsv.Ratio(), "", 1.0, noCsv.Steady());
    }
    return goals.Missed() == 0 ? 0 : 1;
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: process-bench [--against BASE] RUNS CSVFILE EFILE GAMEFILE... -- REPORT [OPTION...]\n"
                 "       process-bench --peak TEXTFILE -- REPORT [OPTION...] EFILE\n"
                 "       process-bench --paired RUNS GOAL -- COMMAND... -- BASE...\n"
                 "(RUNS at least 30)\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 4 && args[0] == "--peak" && args[2] == "--")
        return PeakOfALargeTextFile(args[1], std::vector<std::string>(args.begin() + 3, args.end()));
    if (args.size() >= 6 && args[0] == "--paired" && args[3] == "--") {
        const auto second = std::find(args.begin() + 4, args.end(), "--");
        const int runs = std::atoi(args[1].c_str());
        if (second == args.begin() + 4 || second == args.end() || second + 1 == args.end() || runs < 30)
            return Usage();
        return Paired(runs, std::atof(args[2].c_str()), std::vector<std::string>(args.begin() + 4, second),
                      std::vector<std::string>(second + 1, args.end()));
    }
    std::string base;
    if (args.size() >= 2 && args[0] == "--against") {
        base = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    const auto separator = std::find(args.begin(), args.end(), "--");
    if (args.size() < 4 || separator == args.end() || separator - args.begin() < 4 || separator + 1 == args.end())
        return Usage();
    const int runs = std::atoi(args[0].c_str());
    if (runs < 30)
        return Usage();
    std::vector<std::string> cat = {"/bin/cat"};
    cat.insert(cat.end(), args.begin() + 2, separator);  // the e-file and the other files read
    std::vector<std::string> report(separator + 1, args.end());
    report.insert(report.end(), {"--csv", args[1], args[2]});
    return Whole(runs, base, cat, report);
}
