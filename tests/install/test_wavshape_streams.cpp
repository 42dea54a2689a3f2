// wavshape on streams: the data sizes of streams of unknown length, inputs
// that end early or inside a frame, the header of a pipe, a signal in the
// middle of a long input, a reader that goes away.
#include "wavshape_check.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace installtest;

namespace {

bool skipWithoutPython()
{
    return !hasProgram("python3");
}

// How the input reaches wavshape.
enum Route { FromFile, FromPipe };
const char *const RouteNames[] = {"in.wav", "standard input"};

std::string command(Route route, const std::string &arguments)
{
    return route == FromFile ? Wavshape + " " + arguments + " in.wav out.wav"
                             : "cat in.wav | " + Wavshape + " " + arguments + " - out.wav";
}

struct EndCase {
    const char *name;
    const char *layout;     // make_wav.py raw options
    int64_t frames;         // in the output
    const char *warning;    // after the input's name, or "" for none
};

void PrintTo(const EndCase &c, std::ostream *os) { *os << c.name; }

class WavshapeEnds : public ::testing::TestWithParam<EndCase> {};

// Where the samples end, read from a file and from a pipe alike: the sizes
// that streams put in read to the end without a word; any other size beyond
// the input, and a frame cut short, give one warning line.
TEST_P(WavshapeEnds, SamplesToTheEndWithAtMostOneWarning)
{
    const EndCase &c = GetParam();
    if (skipWithoutPython())
        GTEST_SKIP() << "python3 not found (Debian: python3)";
    fs::path dir = freshDirectory(testName());
    Outcome made = runShell(dir, MakeWav + " raw in.wav " + c.layout);
    ASSERT_EQ(made.status, 0) << made.err;

    for (Route route : {FromFile, FromPipe}) {
        SCOPED_TRACE(RouteNames[route]);
        fs::remove(dir / "out.wav");
        Outcome run = runShell(dir, command(route, "3"));
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, *c.warning == '\0' ? ""
                                              : std::string("wavshape: warning: ") +
                                                    RouteNames[route] + c.warning + "\n");
        auto out = readRawSound(dir / "out.wav");
        ASSERT_TRUE(out);
        EXPECT_EQ(out->frames, c.frames);
        // The header tells what the file holds.
        EXPECT_EQ(wavForm(dir / "out.wav").dataSize,
                  static_cast<uint32_t>(c.frames * out->channels * 2));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, WavshapeEnds, ::testing::Values(
    EndCase{"StreamedZero", "--frames 1000 --data-size 0", 1000, ""},
    EndCase{"StreamedAllOnes", "--frames 1000 --data-size 0xFFFFFFFF", 1000, ""},
    EndCase{"StreamedSox", "--frames 1000 --data-size 0x7FFFF000", 1000, ""},
    // sox rounds its size down to whole frames: 6-byte frames here.
    EndCase{"StreamedSoxWholeFrames", "--channels 3 --frames 1000 --data-size 0x7FFFEFFC", 1000,
            ""},
    EndCase{"LargerThanTheInput", "--frames 1000 --data-size 0x7FFFE000", 1000,
            " ends after 1000 of 1073737728 frames; out.wav has 1000"},
    EndCase{"CutShort", "--frames 4000 --bytes 2000", 1000,
            " ends after 1000 of 4000 frames; out.wav has 1000"},
    EndCase{"CutInsideAFrame", "--channels 2 --frames 4000 --bytes 4002", 1000,
            " ends after 1000 of 4000 frames; out.wav has 1000"},
    EndCase{"DataEndsInsideAFrame", "--channels 2 --frames 1000 --bytes 4002 --data-size 4002",
            1000, " ends inside frame 1001, which is left out; out.wav has 1000 frames"},
    EndCase{"StreamEndsInsideAFrame",
            "--channels 2 --frames 1000 --bytes 4002 --data-size 0xFFFFFFFF", 1000,
            " ends inside frame 1001, which is left out; out.wav has 1000 frames"}),
    [](const auto &info) { return std::string(info.param.name); });

// A pipe's header is kept in memory up to the samples: far more than any
// writer's, and never the whole stream. A file's is walked where it lies.
TEST(WavshapePipes, HeaderOfAPipeIsBounded)
{
    if (skipWithoutPython())
        GTEST_SKIP() << "python3 not found (Debian: python3)";
    fs::path dir = freshDirectory(testName());
    Outcome made = runShell(dir, MakeWav + " raw in.wav --chunk LIST:5000000");
    ASSERT_EQ(made.status, 0) << made.err;

    Outcome piped = runShell(dir, command(FromPipe, "3"));
    EXPECT_EQ(piped.status, 1);
    EXPECT_EQ(piped.err, "wavshape: standard input: more than 4 MiB of header before the samples\n");
    EXPECT_EQ(entries(dir), (std::set<std::string>{"in.wav"}));

    Outcome file = runShell(dir, command(FromFile, "3"));
    EXPECT_EQ(file.status, 0) << file.err;
}

// A reader that leaves: the failed write is reported, not a silent death.
TEST(WavshapePipes, ReaderGoneIsAFailedWrite)
{
    fs::path dir = freshDirectory(testName());
    // Far more than a pipe holds.
    Outcome made = runShell(dir, "sox -n -r 8000 -b 16 in.wav synth 10 sine 440");
    ASSERT_EQ(made.status, 0) << made.err;
    Outcome run = runPipeline(dir, Wavshape + " 3 in.wav - | true");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "wavshape: cannot write standard output: Broken pipe\n");
}

struct SignalCase {
    const char *name;
    int signal;
    bool standardInput;   // the FIFO as standard input, else by its name
    int bits;             // 16 (shaped through a table) or 24 (on threads)
};

void PrintTo(const SignalCase &c, std::ostream *os) { *os << c.name; }

class WavshapeSignals : public ::testing::TestWithParam<SignalCase> {};

// The header of a mono 16- or 24-bit stream of unknown length at 8 kHz and
// its first samples: wavshape then waits for more.
std::string streamStart(int bits)
{
    const unsigned char bytes = static_cast<unsigned char>(bits / 8);
    const unsigned byteRate = 8000u * bytes;
    const unsigned char header[44] = {
        'R', 'I', 'F', 'F', 0xFF, 0xFF, 0xFF, 0xFF, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
        16, 0, 0, 0, 1, 0, 1, 0, 0x40, 0x1F, 0, 0,
        static_cast<unsigned char>(byteRate & 0xFF), static_cast<unsigned char>(byteRate >> 8),
        0, 0, bytes, 0, static_cast<unsigned char>(bits), 0,
        'd', 'a', 't', 'a', 0xFF, 0xFF, 0xFF, 0xFF};
    return std::string(reinterpret_cast<const char *>(header), sizeof header) +
           std::string(20000, '\x11');
}

// Killed in the middle of a long input that a FIFO delivers: the temporary
// file goes, and the program ends by the signal itself (128 + N in the
// shell).
TEST_P(WavshapeSignals, TemporaryFileGoesAndTheSignalEndsIt)
{
    const SignalCase &c = GetParam();
    fs::path dir = freshDirectory(testName());
    const fs::path fifo = dir / "in.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    // Held open for writing throughout: the input never ends.
    const int writer = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0) << std::strerror(errno);
    const std::string start = streamStart(c.bits);
    ASSERT_EQ(write(writer, start.data(), start.size()), static_cast<ssize_t>(start.size()));

    const fs::path out = dir.parent_path() / (testName() + ".out");
    const fs::path err = dir.parent_path() / (testName() + ".err");
    const pid_t child = startProgram(
        dir, {WAVSHAPE_PATH, "3", c.standardInput ? "-" : "in.fifo", "out.wav"},
        c.standardInput ? fifo : fs::path("/dev/null"), out, err);
    ASSERT_GT(child, 0);

    // Until the temporary file is there (or wavshape has ended).
    bool temporary = false;
    int status = 0;
    for (int i = 0; i < 3000 && !temporary; ++i) {
        for (const std::string &name : entries(dir))
            temporary = temporary || name.rfind("out.wav.", 0) == 0;
        if (!temporary && waitpid(child, &status, WNOHANG) == child)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(temporary) << "no temporary file: " << fileText(err);

    kill(child, c.signal);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(writer);
    EXPECT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WIFSIGNALED(status) ? WTERMSIG(status) : 0, c.signal);
    EXPECT_EQ(entries(dir), (std::set<std::string>{"in.fifo"}));
    EXPECT_EQ(fileText(out), "");
    EXPECT_EQ(fileText(err), "");
    fs::remove(out);
    fs::remove(err);
}

INSTANTIATE_TEST_SUITE_P(Signals, WavshapeSignals, ::testing::Values(
    SignalCase{"Term", SIGTERM, false, 16},
    SignalCase{"Int", SIGINT, true, 16},
    SignalCase{"Hup", SIGHUP, false, 16},
    // With the shaping threads running: the main thread takes the signal.
    SignalCase{"Term24Bit", SIGTERM, false, 24},
    SignalCase{"Int24Bit", SIGINT, true, 24}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
