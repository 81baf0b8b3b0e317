// process-bench: the whole process against the cost of reading the game's files.
//
//   process-bench RUNS CSVFILE EFILE GAMEFILE... -- REPORT [OPTION...]
//
// Runs `cat EFILE GAMEFILE...` (output to /dev/null) and `REPORT OPTION... --csv CSVFILE EFILE`
// (stdout to /dev/null) RUNS times each, alternating, after a few warm-up runs; prints
// the median wall time of each, their ratio and the report's peak resident memory.
//
//   process-bench --against OTHER RUNS CSVFILE EFILE GAMEFILE... -- REPORT [OPTION...]
//
// Also runs OTHER (another build of the report) with the same options, alternating with
// REPORT, and prints the median of each and of their ratios run by run.
//
//   process-bench --peak TEXTFILE -- REPORT [OPTION...] EFILE
//
// Runs the report a few times on an installation whose text file TEXTFILE is large and
// prints its peak resident memory beside the size of that file: a text list costs the
// file's own bytes and little more, however many lines it holds.
//
//   process-bench --paired RUNS GOAL -- COMMAND... -- BASE...
//
// Runs COMMAND and BASE (stdout to /dev/null) RUNS times each, alternating, after a few
// warm-up runs; prints the median of each, the ratio of the medians and the median of
// the ratios run by run, and whether that ratio is at most GOAL.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/process_runs.h"

using bench::Median;
using bench::RunOnce;
using bench::TTiming;

int PeakOfALargeTextFile(const std::string& textFile, const std::vector<std::string>& report)
{
    struct stat info {};
    if (::stat(textFile.c_str(), &info) != 0) {
        std::perror(textFile.c_str());
        return 2;
    }
    long peakKiB = 0;
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        const TTiming timing = RunOnce(report);
        peakKiB = std::max(peakKiB, timing.maxRssKiB);
        times.push_back(timing.seconds);
    }
    const double fileMiB = static_cast<double>(info.st_size) / (1024.0 * 1024.0);
    const double peakMiB = static_cast<double>(peakKiB) / 1024.0;
    std::printf("a text file of %.2f MiB of line ends alone, 5 runs:\n", fileMiB);
    std::printf("  tarvik-report, every option         median %.3f ms\n", Median(times) * 1e3);
    std::printf("  peak resident memory of the report  %.2f MiB, %.2f MiB beyond the file (goal: at most 8 MiB, %s)\n",
                peakMiB, peakMiB - fileMiB, peakMiB - fileMiB <= 8.0 ? "met" : "NOT met");
    return 0;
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
    for (int i = 0; i < 10; ++i) {
        RunOnce(command);
        RunOnce(base);
    }
    std::vector<double> commandTimes, baseTimes, pairRatios;
    for (int i = 0; i < runs; ++i) {
        commandTimes.push_back(RunOnce(command).seconds);
        baseTimes.push_back(RunOnce(base).seconds);
        pairRatios.push_back(commandTimes.back() / baseTimes.back());
    }
    const double commandMedian = Median(commandTimes);
    const double baseMedian = Median(baseTimes);
    const double ratio = Median(pairRatios);
    std::printf("two commands, %d runs each, alternating:\n", runs);
    std::printf("  %s\n    median %.3f ms\n", Joined(command).c_str(), commandMedian * 1e3);
    std::printf("  %s\n    median %.3f ms\n", Joined(base).c_str(), baseMedian * 1e3);
    std::printf("  ratio: of the medians %.2f, median of the %d pairs %.2f   (goal: at most %.2f, %s)\n",
                commandMedian / baseMedian, runs, ratio, goal, ratio <= goal ? "met" : "NOT met");
    return 0;
}

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 4 && args[0] == "--peak" && args[2] == "--")
        return PeakOfALargeTextFile(args[1], std::vector<std::string>(args.begin() + 3, args.end()));
    if (args.size() >= 6 && args[0] == "--paired" && args[3] == "--") {
        const auto second = std::find(args.begin() + 4, args.end(), "--");
        const int runs = std::atoi(args[1].c_str());
        if (second == args.begin() + 4 || second == args.end() || second + 1 == args.end() || runs < 30) {
            std::fprintf(stderr, "usage: process-bench --paired RUNS GOAL -- COMMAND... -- BASE... (RUNS at least 30)\n");
            return 2;
        }
        return Paired(runs, std::atof(args[2].c_str()), std::vector<std::string>(args.begin() + 4, second),
                      std::vector<std::string>(second + 1, args.end()));
    }
    std::string other;
    if (args.size() >= 2 && args[0] == "--against") {
        other = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    const auto separator = std::find(args.begin(), args.end(), "--");
    if (args.size() < 4 || separator == args.end() || separator - args.begin() < 4 || separator + 1 == args.end()) {
        std::fprintf(stderr, "usage: process-bench RUNS CSVFILE EFILE GAMEFILE... -- REPORT [OPTION...]\n");
        return 2;
    }
    const int runs = std::atoi(args[0].c_str());
    const std::string csvFile = args[1];
    const std::string efile = args[2];
    std::vector<std::string> cat = {"/bin/cat"};
    cat.insert(cat.end(), args.begin() + 2, separator);  // the e-file and the other files read
    std::vector<std::string> report(separator + 1, args.end());
    report.push_back("--csv");
    report.push_back(csvFile);
    report.push_back(efile);
    if (runs < 30) {
        std::fprintf(stderr, "process-bench: at least 30 runs\n");
        return 2;
    }

    std::vector<std::string> otherReport = report;
    otherReport.front() = other;
    for (int i = 0; i < 10; ++i) {
        RunOnce(cat);
        RunOnce(report);
        if (!other.empty())
            RunOnce(otherReport);
    }
    std::vector<double> catTimes;
    std::vector<double> reportTimes;
    std::vector<double> otherTimes;
    std::vector<double> pairRatios;
    long peakKiB = 0;
    long otherPeakKiB = 0;
    for (int i = 0; i < runs; ++i) {
        catTimes.push_back(RunOnce(cat).seconds);
        const TTiming timing = RunOnce(report);
        reportTimes.push_back(timing.seconds);
        peakKiB = std::max(peakKiB, timing.maxRssKiB);
        if (!other.empty()) {
            const TTiming otherTiming = RunOnce(otherReport);
            otherTimes.push_back(otherTiming.seconds);
            otherPeakKiB = std::max(otherPeakKiB, otherTiming.maxRssKiB);
            pairRatios.push_back(timing.seconds / otherTiming.seconds);
        }
    }
    const double catMedian = Median(catTimes);
    const double reportMedian = Median(reportTimes);
    const double ratio = reportMedian / catMedian;
    const double peakMiB = static_cast<double>(peakKiB) / 1024.0;

    std::printf("whole process, %d runs each, alternating:\n", runs);
    std::printf("  cat of the game files (%zu files)   median %.3f ms\n", cat.size() - 1, catMedian * 1e3);
    std::printf("  tarvik-report, every option, --csv  median %.3f ms\n", reportMedian * 1e3);
    std::printf("  ratio report / cat                  %.2f   (goal: at most 1.50, %s)\n", ratio,
                ratio <= 1.5 ? "met" : "NOT met");
    std::printf("  peak resident memory of the report  %.2f MiB (goal: at most 8 MiB, %s)\n", peakMiB,
                peakMiB <= 8.0 ? "met" : "NOT met");
    if (!other.empty()) {
        std::printf("  %s, the same options, alternating  median %.3f ms, peak %.2f MiB\n", other.c_str(),
                    Median(otherTimes) * 1e3, static_cast<double>(otherPeakKiB) / 1024.0);
        std::printf("  ratio report / other: of the medians %.3f, median of the %d pairs %.3f\n",
                    reportMedian / Median(otherTimes), runs, Median(pairRatios));
    }
    return 0;
}
