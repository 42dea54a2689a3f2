// math_exhaustive: every one of the 2^32 float inputs of dB, dB1, TanH and
// ArTanH through the library's export and through the plain extended
// evaluation that defines it (extended_reference.h), on every core. Fails on
// any difference in the result's bits or in the floating-point exception
// flags raised: a flag the export raises and the extended evaluation does
// not, and one the extended evaluation raises and the export does not. Every
// input runs under the x87 unit's default 64-bit precision and again under
// 53-bit precision, as Windows starts a thread, the extended evaluation
// under the same setting.
//
//   math_exhaustive [--threads N] [--first HEX] [--count N] [--rounding MODE]
//                   [--precision 64|53] [--hard] [--no-flags] [FUNCTION...]
//
// --rounding runs every call under another rounding mode (up, down, zero),
// where the exports must follow the extended evaluation too. --precision
// runs one precision only. --hard lists
// besides the inputs whose extended results lie closest to a midpoint
// between two floats: the hardest cases for any quicker evaluation, worth a
// place among the sampled tests (it evaluates each input once more).
// --no-flags leaves the flags unchecked.
#include "Plenvox.h"
#include "extended_reference.h"
#include "raised_flags.h"
#include "x87_precision.h"

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <chrono>
#include <cmath>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs a range of float bit patterns through a library export and its extended-precision
// definition, and compares result bits and exception flags. main parses the options and calls
// check once for each chosen function; check fills a Shared, starts threads on work and prints the
// totals. The workers claim chunks from an atomic counter, so they need no order among themselves,
// and take the lock only to record a difference or merge their hard cases. check must join them
// before it reads the lists.
struct Function {
    const char *name;
    float(PLENVOX_CALL *exported)(float);
    float (*extended)(float);
    long double (*value)(float);    // the extended result before rounding
};

// The names serve as command-line arguments and as report labels, and the order here is the order
// of a run that names no function.
const Function kFunctions[] = {
    {"dB", dB, extended_reference::dB, extended_reference::dBValue},
    {"dB1", dB1, extended_reference::dB1, extended_reference::dB1Value},
    {"TanH", TanH, extended_reference::TanH, extended_reference::TanHValue},
    {"ArTanH", ArTanH, extended_reference::ArTanH, extended_reference::ArTanHValue},
};

// An input and how far its extended result lies from the nearest midpoint
// between floats, in units of the float spacing there.
struct Hard {
    uint32_t input;
    double distance;
};

// Limits each worker's own list as well as the merged one.
constexpr int kHardKept = 12;
// Limits only the examples printed; the counters still take in every difference.
constexpr int kDifferencesKept = 10;

// Distance of r from the midpoint between its float and the neighbour on
// r's side; 1 where there is none to speak of (exact, infinite, NaN).
double midpointDistance(long double r)
{
    const float f = static_cast<float>(r);
    // 1.0 lies above any real distance, which is at most 0.5, so these results never pass as hard
    // cases.
    if (!std::isfinite(f) || static_cast<long double>(f) == r)
        return 1.0;
    const float towards = r > f ? std::numeric_limits<float>::infinity()
                                : -std::numeric_limits<float>::infinity();
    // The neighbour is taken on r's side because the spacing halves below a power of two.
    const float neighbour = std::nextafter(f, towards);
    if (!std::isfinite(neighbour))
        return 1.0;
    const long double mid = (static_cast<long double>(f) + neighbour) / 2;
    const long double spacing = std::fabs(static_cast<long double>(neighbour) - f);
    // For r = 1 + 2^-25 the float is 1 and its neighbour 1 + 2^-23. The midpoint 1 + 2^-24 is
    // 2^-25 away, a quarter of the spacing, so the result is 0.25.
    return static_cast<double>(std::fabs(r - mid) / spacing);
}

struct Difference {
    uint32_t input;
    uint32_t got;
    uint32_t expected;
    int gotFlags;
    int expectedFlags;
};

struct Shared {
    const Function *function;
    bool hardCases;
    bool flags;
    int rounding;
    int precision;
    uint64_t first;
    uint64_t end;
    std::atomic<uint64_t> next;
    std::atomic<uint64_t> done{0};
    std::atomic<uint64_t> differences{0};
    std::atomic<uint64_t> flagExcess{0};
    std::atomic<uint64_t> flagMissing{0};
    std::mutex lock;
    std::vector<Difference> kept;
    std::vector<Hard> hard;
};

// The full range makes 4096 chunks: few enough that the shared counter is seldom touched, enough
// to spread the load.
constexpr uint64_t kChunk = uint64_t{1} << 20;

// Keeps the list sorted by distance, closest first, so the back is the one to drop. With 12 kept
// and the worst at 5e-4, a 2e-4 takes its place; an equal distance does not.
void keepHard(std::vector<Hard> &hard, Hard h)
{
    if (hard.size() == kHardKept && h.distance >= hard.back().distance)
        return;
    if (hard.size() == kHardKept)
        hard.pop_back();
    hard.insert(std::upper_bound(hard.begin(), hard.end(), h,
                                 [](const Hard &a, const Hard &b) { return a.distance < b.distance; }),
                h);
}

void work(Shared &s)
{
    std::vector<Hard> hard;
    const Function &fn = *s.function;
    std::fesetround(s.rounding);    // each thread has its own settings
    testsupport::setX87Precision(s.precision);
    for (;;) {
        const uint64_t from = s.next.fetch_add(kChunk);
        if (from >= s.end)
            break;
        const uint64_t to = std::min(from + kChunk, s.end);
        uint64_t differences = 0, flagExcess = 0, flagMissing = 0;
        for (uint64_t i = from; i < to; ++i) {
            const float x = std::bit_cast<float>(static_cast<uint32_t>(i));
            raised_flags::Outcome expected, got;
            if (s.flags) {
                expected = raised_flags::outcome(fn.extended, x);
                got = raised_flags::outcome(fn.exported, x);
            } else {
                expected = {std::bit_cast<uint32_t>(fn.extended(x)), 0};
                got = {std::bit_cast<uint32_t>(fn.exported(x)), 0};
            }
            const bool bitsDiffer = got.bits != expected.bits;
            const bool flagsExceed = (got.flags & ~expected.flags) != 0;
            const bool flagsMissing = (expected.flags & ~got.flags) != 0;
            differences += bitsDiffer;
            flagExcess += flagsExceed;
            flagMissing += flagsMissing;
            if (bitsDiffer || flagsExceed || flagsMissing) {
                std::lock_guard<std::mutex> g(s.lock);
                if (s.kept.size() < kDifferencesKept)
                    s.kept.push_back({static_cast<uint32_t>(i), got.bits, expected.bits, got.flags,
                                      expected.flags});
            }
            if (s.hardCases) {
                const double d = midpointDistance(fn.value(x));
                if (d < 1e-3)
                    keepHard(hard, {static_cast<uint32_t>(i), d});
            }
        }
        s.differences += differences;
        s.flagExcess += flagExcess;
        s.flagMissing += flagMissing;
        s.done += to - from;
    }
    std::lock_guard<std::mutex> g(s.lock);
    for (const Hard &h : hard)
        keepHard(s.hard, h);
}

bool check(const Function &fn, unsigned threads, uint64_t first, uint64_t count, int rounding,
           int precision, bool hardCases, bool flags)
{
    Shared s;
    s.function = &fn;
    s.flags = flags;
    s.rounding = rounding;
    s.precision = precision;
    s.hardCases = hardCases;
    s.first = first;
    s.end = first + count;
    s.next = first;
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back(work, std::ref(s));
    auto lastReport = start;
    while (s.done.load() < count) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const auto now = std::chrono::steady_clock::now();
        if (now - lastReport >= std::chrono::seconds(10)) {
            lastReport = now;
            std::printf("%s, %d-bit: %5.1f %% after %.0f s, %llu differences\n", fn.name, precision,
                        100.0 * static_cast<double>(s.done.load()) / static_cast<double>(count),
                        std::chrono::duration<double>(now - start).count(),
                        static_cast<unsigned long long>(s.differences.load()));
            std::fflush(stdout);
        }
    }
    for (auto &t : pool)
        t.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("%s, %d-bit precision: %llu inputs in %.1f s, %llu differences in bits, ", fn.name,
                precision, static_cast<unsigned long long>(count), seconds,
                static_cast<unsigned long long>(s.differences.load()));
    if (flags)
        std::printf("%llu with flags beyond the extended evaluation's, %llu without some of "
                    "its flags\n",
                    static_cast<unsigned long long>(s.flagExcess.load()),
                    static_cast<unsigned long long>(s.flagMissing.load()));
    else
        std::printf("flags not checked\n");
    std::sort(s.kept.begin(), s.kept.end(),
              [](const Difference &a, const Difference &b) { return a.input < b.input; });
    for (const Difference &d : s.kept)
        std::printf("  %s(%a) [0x%08X]: gave 0x%08X flags %s, extended 0x%08X flags %s\n", fn.name,
                    static_cast<double>(std::bit_cast<float>(d.input)), d.input, d.got,
                    raised_flags::names(d.gotFlags).c_str(), d.expected,
                    raised_flags::names(d.expectedFlags).c_str());
    if (!s.hard.empty()) {
        std::printf("  closest to a midpoint between floats:\n");
        for (const Hard &h : s.hard)
            std::printf("    0x%08X  %-16.9g distance %.3g of the float spacing\n", h.input,
                        static_cast<double>(std::bit_cast<float>(h.input)), h.distance);
    }
    std::fflush(stdout);
    return s.differences.load() == 0 && s.flagExcess.load() == 0 && s.flagMissing.load() == 0;
}

int usage()
{
    std::fprintf(stderr, "usage: math_exhaustive [--threads N] [--first HEX] [--count N] "
                         "[--rounding up|down|zero] [--precision 64|53] [--hard] [--no-flags] "
                         "[dB] [dB1] [TanH] [ArTanH]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    uint64_t first = 0;
    uint64_t count = uint64_t{1} << 32;
    int rounding = FE_TONEAREST;
    const char *roundingName = "to nearest";
    std::vector<int> precisions = {64, 53};
    bool hardCases = false;
    bool flags = true;
    std::vector<const Function *> chosen;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--threads" && i + 1 < argc) {
            threads = static_cast<unsigned>(std::max(1L, std::strtol(argv[++i], nullptr, 10)));
        } else if (a == "--first" && i + 1 < argc) {
            first = std::strtoull(argv[++i], nullptr, 16);
        } else if (a == "--count" && i + 1 < argc) {
            count = std::strtoull(argv[++i], nullptr, 0);
        } else if (a == "--rounding" && i + 1 < argc) {
            roundingName = argv[++i];
            const std::string m = roundingName;
            if (m == "up")
                rounding = FE_UPWARD;
            else if (m == "down")
                rounding = FE_DOWNWARD;
            else if (m == "zero")
                rounding = FE_TOWARDZERO;
            else
                return usage();
        } else if (a == "--precision" && i + 1 < argc) {
            const std::string bits = argv[++i];
            if (bits == "64")
                precisions = {64};
            else if (bits == "53")
                precisions = {53};
            else
                return usage();
        } else if (a == "--hard") {
            hardCases = true;
        } else if (a == "--no-flags") {
            flags = false;
        } else {
            const Function *f = nullptr;
            for (const Function &fn : kFunctions)
                if (a == fn.name)
                    f = &fn;
            if (!f)
                return usage();
            chosen.push_back(f);
        }
    }
    if (first + count > (uint64_t{1} << 32))
        return usage();
    if (chosen.empty())
        for (const Function &fn : kFunctions)
            chosen.push_back(&fn);

    std::printf("%u threads, inputs 0x%08llX to 0x%08llX, rounding %s\n", threads,
                static_cast<unsigned long long>(first),
                static_cast<unsigned long long>(first + count - 1), roundingName);
    bool ok = true;
    for (const Function *fn : chosen)
        for (int precision : precisions)
            ok = check(*fn, threads, first, count, rounding, precision, hardCases, flags) && ok;
    std::printf(ok ? "no differences\n" : "DIFFERENCES FOUND\n");
    return ok ? 0 : 1;
}
