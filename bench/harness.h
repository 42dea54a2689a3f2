// harness.h - what the benchmark programs share: their main, with the
// repetitions of all contenders taking turns and the median of each
// benchmark kept, and the printing of each ratio of medians beside its
// target.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

// The usual console table, and the median real time of each benchmark by
// its name: the function's, with "/ARG" where it takes an argument.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median")
                continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += "/" + run.run_name.args;
            medians[name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};

// Ratios of medians, each printed as "0.912 [1.0]" beside its target and
// marked * above it, or alone where it has none (target 0): 13 columns
// either way, so that tables line up.
class Ratios {
public:
    void print(double ratio, double target = 0)
    {
        if (target <= 0) {
            std::printf("%6.3f%7s", ratio, "");
            return;
        }
        ++targets_;
        misses_ += ratio > target;
        std::printf("%6.3f [%.1f]%s", ratio, target, ratio > target ? "*" : " ");
    }

    // How many were above their targets, once any had one.
    void printMisses() const
    {
        if (targets_ > 0)
            std::printf("%d of the ratios above their target (in brackets; marked *)\n", misses_);
    }

private:
    int targets_ = 0;
    int misses_ = 0;
};

// What a program's body is given: run() runs the benchmarks, their table on
// the console as each ends, and returns the reporter with their medians;
// ratios prints the ratios of those.
template <class Reporter>
class Session {
public:
    const Reporter &run()
    {
        benchmark::RunSpecifiedBenchmarks(&reporter_);
        return reporter_;
    }
    Ratios ratios;

private:
    Reporter reporter_;
};

// benchmark::Initialize with the repetitions interleaved, so that a change in
// the machine's load falls on all contenders alike. False after an unknown
// argument.
inline bool initializeInterleaved(int argc, char **argv)
{
    static std::vector<char *> args;
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.assign(argv, argv + argc);
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    return !benchmark::ReportUnrecognizedArguments(count, args.data());
}

// The main of every benchmark program: its arguments read (1 after an
// unknown one), then body(session), which sets up, runs the benchmarks and
// prints their ratios, then how many missed their targets. The program's
// result is body's.
template <class Reporter = MedianReporter, class Body>
int runMain(int argc, char **argv, Body body)
{
    if (!initializeInterleaved(argc, argv))
        return 1;
    Session<Reporter> session;
    const int result = body(session);
    session.ratios.printMisses();
    benchmark::Shutdown();
    return result;
}

} // namespace bench
