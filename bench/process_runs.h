// The benchmarks' runs of a whole process: started with stdout and stdin on /dev/null,
// timed on the wall clock; its peak resident memory as /usr/bin/time reports it; the
// median of a series; and paired runs judged against a goal.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

struct TTiming {
    double seconds = 0;
};

// Runs `command` once; a start that fails or a status other than 0 ends the benchmark.
inline TTiming RunOnce(const std::vector<std::string>& command)
{
    std::vector<char*> argv;
    for (const std::string& arg : command)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "bench: cannot start %s\n", argv[0]);
        std::exit(2);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) {
        std::perror("bench: waitpid");
        std::exit(2);
    }
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench: %s failed (status %d)\n", argv[0], status);
        std::exit(2);
    }
    return {std::chrono::duration<double>(end - start).count()};
}

// The largest peak resident memory of `runs` runs of `command`, in KiB, as
// `/usr/bin/time -f %M` reports it. A spawned child's own ru_maxrss can include what its
// spawner held before the exec, so the figure comes from time(1), as a user measures it.
inline long PeakKiB(const std::vector<std::string>& command, int runs = 5)
{
    char outName[] = "/tmp/tarvik-bench-peak-XXXXXX";
    const int fd = mkstemp(outName);
    if (fd < 0) {
        std::perror("bench: mkstemp");
        std::exit(2);
    }
    ::close(fd);
    std::vector<std::string> timed = {"/usr/bin/time", "-f", "%M", "-o", outName};
    timed.insert(timed.end(), command.begin(), command.end());
    long peak = 0;
    for (int i = 0; i < runs; ++i) {
        RunOnce(timed);
        std::ifstream in(outName);
        long kib = 0;
        if (!(in >> kib)) {
            std::fprintf(stderr, "bench: /usr/bin/time gave no figure\n");
            std::exit(2);
        }
        peak = std::max(peak, kib);
    }
    ::unlink(outName);
    return peak;
}

inline double Quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    const double at = q * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(at);
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (at - static_cast<double>(below));
}

inline double Median(std::vector<double> values)
{
    return Quantile(std::move(values), 0.5);
}

// A goal's line: the figure, the goal and whether it is met; counts what is not.
class TGoals {
public:
    void Report(const char* what, double figure, const char* unit, double goal, bool steady = true)
    {
        const bool met = steady && figure <= goal;
        std::printf("  %-52s %8.3f%s (goal: at most %.2f%s, %s)\n", what, figure, unit, goal, unit,
                    met ? "met" : steady ? "NOT met" : "NOT judged: the pairs scatter, the machine is busy");
        if (!met)
            ++missed_;
    }
    int Missed() const { return missed_; }

private:
    int missed_ = 0;
};

// Paired runs: A B A B ..., a ratio A / B per pair. The median of the ratios is judged
// only when the pairs agree: their upper quartile at most 0.05 above the median.
struct TPairs {
    std::vector<double> aTimes, bTimes, ratios;
    double Ratio() const { return Median(ratios); }
    bool Steady() const { return Quantile(ratios, 0.75) - Median(ratios) <= 0.05; }
};

inline TPairs RunPairs(int runs, const std::vector<std::string>& a, const std::vector<std::string>& b,
                       int warmUps = 10)
{
    for (int i = 0; i < warmUps; ++i) {
        RunOnce(a);
        RunOnce(b);
    }
    TPairs pairs;
    for (int i = 0; i < runs; ++i) {
        pairs.aTimes.push_back(RunOnce(a).seconds);
        pairs.bTimes.push_back(RunOnce(b).seconds);
        pairs.ratios.push_back(pairs.aTimes.back() / pairs.bTimes.back());
    }
    return pairs;
}

}  // namespace bench
