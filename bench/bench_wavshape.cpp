// wavshape against sox doing a like job on the same file: `wavshape 3 in.wav
// out.wav` and `sox in.wav out.wav vol 3` on 60 s of 48 kHz stereo made by
// sox, 24-bit (the target) and 16-bit (where wavshape shapes through a
// table), both programs as a user starts them. The files lie on /dev/shm
// where there is one, the input in the page cache: what is measured is the
// programs, not a disk. Best of several runs each, taking turns.
//
// The 24-bit target is out of reach while every sample goes through
// Plenvox's TanH: 10 to 12 ns a call on the machine measured, 58 to 69 ms of
// the 5.76 million samples, as long as sox's whole run (42 to 47 ms) and
// more. Everything else wavshape does (the transfers, conversions and
// the file) took 39 to 48 ms there, about what sox takes for the same job.
// 16-bit samples have only 65536 values, shaped once into a table.
#include <benchmark/benchmark.h>
#include "harness.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 7;
constexpr double kTarget = 1.5;   // wavshape's time over sox's, at most

// The bits of the two inputs.
constexpr int kBits[] = {24, 16};

fs::path gDir;

fs::path input(int bits)
{
    return gDir / ("in" + std::to_string(bits) + ".wav");
}

// A fresh directory on /dev/shm, or in the temporary directory without one.
fs::path makeDirectory()
{
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm")
                                                      : fs::temp_directory_path();
    fs::path dir = base / ("plenvox-bench-wavshape-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Runs argv with its outputs on /dev/null: the exit status, or -1.
int run(const std::vector<std::string> &argv)
{
    std::vector<char *> args;
    for (const std::string &arg : argv)
        args.push_back(const_cast<char *>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child;
    int status = -1;
    if (posix_spawn(&child, args[0], &actions, nullptr, args.data(), environ) == 0 &&
        waitpid(child, &status, 0) == child && WIFEXITED(status))
        status = WEXITSTATUS(status);
    else
        status = -1;
    posix_spawn_file_actions_destroy(&actions);
    return status;
}

double seconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One run of argv per iteration, timed from start to exit; the output of
// the run before is removed untimed.
void timeRuns(benchmark::State &state, const std::vector<std::string> &argv)
{
    const fs::path out = gDir / "out.wav";
    for (auto _ : state) {
        fs::remove(out);
        const double start = seconds();
        const int status = run(argv);
        state.SetIterationTime(seconds() - start);
        if (status != 0) {
            state.SkipWithError((argv[0] + " failed").c_str());
            return;
        }
    }
}

void Wavshape(benchmark::State &state)
{
    const int bits = static_cast<int>(state.range(0));
    timeRuns(state, {WAVSHAPE_PATH, "3", input(bits).string(), (gDir / "out.wav").string()});
}

void Sox(benchmark::State &state)
{
    const int bits = static_cast<int>(state.range(0));
    timeRuns(state, {SOX_PATH, input(bits).string(), (gDir / "out.wav").string(), "vol", "3"});
}

void bothInputs(benchmark::internal::Benchmark *b)
{
    b->ArgName("bits");
    for (int bits : kBits)
        b->Arg(bits);
    b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRuns);
}

BENCHMARK(Wavshape)->Apply(bothInputs);
BENCHMARK(Sox)->Apply(bothInputs);

// The console table, and the best run of each benchmark by its name.
class BestReporter : public bench::MedianReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred)
                continue;
            const std::string name = r.run_name.function_name + "/" + r.run_name.args;
            const double time = r.GetAdjustedRealTime();
            auto found = best.find(name);
            best[name] = found == best.end() ? time : std::min(found->second, time);
        }
        MedianReporter::ReportRuns(runs);
    }
    std::map<std::string, double> best;
};

// The inputs, made once and read once into the page cache.
bool makeInputs()
{
    for (int bits : kBits) {
        const int made = run({SOX_PATH, "-n", "-r", "48000", "-b", std::to_string(bits), "-c", "2",
                              input(bits).string(), "synth", "60", "sine", "440", "sine", "660",
                              "vol", "0.3"});
        if (made != 0)
            return false;
        std::ifstream in(input(bits), std::ios::binary);
        std::vector<char> buffer(1 << 20);
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())))
            ;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runMain<BestReporter>(argc, argv, [](auto &session) {
        gDir = makeDirectory();
        if (!makeInputs()) {
            std::fprintf(stderr, "bench_wavshape: sox cannot make the inputs in %s\n", gDir.c_str());
            fs::remove_all(gDir);
            return 1;
        }

        const auto &best = session.run().best;

        std::printf("\nBest of %d runs on 60 s of 48 kHz stereo in %s, wavshape 3 / sox vol 3 "
                    "[target]:\n",
                    kRuns, gDir.parent_path().c_str());
        for (int bits : kBits) {
            const std::string args = "bits:" + std::to_string(bits);
            const auto w = best.find("Wavshape/" + args);
            const auto s = best.find("Sox/" + args);
            if (w == best.end() || s == best.end()) {
                std::printf("%2d-bit   -\n", bits);
                continue;
            }
            std::printf("%2d-bit   wavshape %7.1f ms   sox %7.1f ms   ", bits, w->second, s->second);
            session.ratios.print(w->second / s->second, kTarget);
            std::printf("\n");
        }

        fs::remove_all(gDir);
        return 0;
    });
}
