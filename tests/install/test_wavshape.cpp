// The example program wavshape as built against the installed tree, on files
// made by sox and read back with libsndfile: its command line, its errors,
// the output file's replacement, the progress line.
#include "wavshape_check.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace installtest;

namespace {

// A tenth of full scale, half a second at 8 kHz: 4000 samples.
const std::string QuietSine = "synth 0.5 sine 440 vol 0.1";

// Returns void because ASSERT_EQ needs that. A failure ends this helper, not the test that called
// it.
void makeSound(const fs::path &directory, const std::string &soxArguments)
{
    Outcome made = runShell(directory, "sox " + soxArguments);
    ASSERT_EQ(made.status, 0) << "sox " << soxArguments << ": " << made.err;
}

// Every output sample is TanH(boost * input), within the output format's
// quantisation step.
void expectShaped(const Sound &in, const Sound &out, float boost, double tolerance)
{
    // The loop indexes both vectors by the input's length, so unequal lengths must stop here.
    ASSERT_EQ(out.samples.size(), in.samples.size());
    // Stops after five failures, as one systematic error could otherwise print thousands of lines.
    int wrong = 0;
    for (size_t i = 0; i < in.samples.size() && wrong < 5; ++i) {
        // The input is read back from the file, so its own rounding is already included. An input
        // of 0.1 with boost 4 should give tanh(0.4), about 0.37995.
        float expected = std::tanh(boost * static_cast<float>(in.samples[i]));
        if (std::fabs(out.samples[i] - expected) > tolerance) {
            ADD_FAILURE() << "sample " << i << ": input " << in.samples[i] << ", output "
                          << out.samples[i] << ", TanH predicts " << expected;
            ++wrong;
        }
    }
}

struct ShapeCase {
    const char *name;
    const char *soxFormat;   // sox's output format options
    const char *signal;      // sox's synth effect
    float boost;
    int subformat;           // what libsndfile must see in the output
    // One step of the output format plus 1e-6 for float arithmetic: about 0.0000315 for 16 bits.
    // Float output has no integer step, so only the 1e-6 remains.
    double tolerance;
};

// GoogleTest finds this by argument type and prints the case's name in failures instead of the
// struct's raw bytes.
void PrintTo(const ShapeCase &c, std::ostream *os) { *os << c.name; }

class WavshapeShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(WavshapeShapes, OutputIsTanHOfBoostedInputInTheSameFormat)
{
    const ShapeCase &c = GetParam();
    fs::path dir = freshDirectory(testName());
    // The wavpcm type keeps sox to the plain header. Without it, 24-bit output gets the extensible
    // form, format code 65534, which wavshape refuses, as the Extensible error case shows.
    makeSound(dir, std::string("-n -r 8000 ") + c.soxFormat + " -t wavpcm in.wav " + c.signal);

    Outcome run = runShell(dir, Wavshape + " " + std::to_string(c.boost) + " in.wav out.wav");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");   // no progress line without a terminal
    // The whole directory is compared, so a temporary file left behind also fails the test.
    EXPECT_EQ(entries(dir), (std::set<std::string>{"in.wav", "out.wav"}));

    auto in = readSound(dir / "in.wav");
    auto out = readSound(dir / "out.wav");
    // Both must hold a value before they are dereferenced below.
    ASSERT_TRUE(in && out);
    // Compares container and sample format in one value, so an output with the right samples but
    // an extensible header would fail too.
    EXPECT_EQ(out->format, SF_FORMAT_WAV | c.subformat);
    EXPECT_EQ(out->channels, 1);
    EXPECT_EQ(out->rate, 8000);
    EXPECT_EQ(out->samples.size(), 4000u);
    expectShaped(*in, *out, c.boost, c.tolerance);
}

// The names returned by the function at the end become part of the test names, so they must be
// unique and free of spaces and punctuation. In Int16FullScale the peak is tanh(0.9 * 20), which
// is 1.0 as a float. The largest 16-bit sample is 32767/32768, just one step below and within
// tolerance, whereas a wrapped sample would be off by about 2.
INSTANTIATE_TEST_SUITE_P(Formats, WavshapeShapes, ::testing::Values(
    ShapeCase{"Int16", "-b 16", "synth 0.5 sine 440 vol 0.1", 4.0f, SF_FORMAT_PCM_16,
              1.0 / 32768 + 1e-6},
    ShapeCase{"Int24", "-b 24", "synth 0.5 sine 440 vol 0.1", 4.0f, SF_FORMAT_PCM_24,
              1.0 / 8388608 + 1e-6},
    ShapeCase{"Float32", "-e floating-point -b 32", "synth 0.5 sine 440 vol 0.1", 4.0f,
              SF_FORMAT_FLOAT, 1e-6},
    // Shaped up to full scale: +1.0 must stay the largest sample, not wrap.
    ShapeCase{"Int16FullScale", "-b 16", "synth 0.5 sine 440 vol 0.9", 20.0f, SF_FORMAT_PCM_16,
              1.0 / 32768 + 1e-6}),
    [](const auto &info) { return std::string(info.param.name); });

struct ErrorCase {
    const char *name;
    const char *setup;       // shell command that makes the files, or ""
    const char *arguments;
    // In the table below, 1 goes with input and output files that cannot be used and 2 with a
    // wrong command line.
    int status;
    // Without the "wavshape: " prefix and the newline, which the test adds.
    const char *message;     // the whole line on standard error
};

void PrintTo(const ErrorCase &c, std::ostream *os) { *os << c.name; }

class WavshapeErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(WavshapeErrors, OneLineNonZeroExitAndNoOutput)
{
    const ErrorCase &c = GetParam();
    fs::path dir = freshDirectory(testName());
    // Setup runs in the test's directory, and its failure is reported as such rather than as a
    // wrong message from wavshape.
    if (*c.setup != '\0') {
        Outcome made = runShell(dir, c.setup);
        ASSERT_EQ(made.status, 0) << made.err;
    }
    // Taken after setup and before the run, so that files made by the setup don't count as left
    // behind.
    std::set<std::string> before = entries(dir);
    // In ForceOntoDirectory out.wav is a directory, which has no contents to compare. The
    // comparison of entries still covers it.
    const bool outputIsFile = fs::is_regular_file(dir / "out.wav");
    std::string keptOutput = outputIsFile ? fileText(dir / "out.wav") : "";

    Outcome run = runShell(dir, Wavshape + " " + c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
    // Matching the complete text also proves that nothing else, such as a second message, was
    // printed.
    EXPECT_EQ(run.err, std::string("wavshape: ") + c.message + "\n");
    // Nothing new under the output's name nor a temporary beside it; an
    // existing output keeps its contents.
    EXPECT_EQ(entries(dir), before);
    if (outputIsFile) {
        EXPECT_EQ(fileText(dir / "out.wav"), keptOutput);
    }
}

// A macro rather than a constant, because the cases below join it to further commands as adjacent
// string literals.
#define SOX16 "sox -n -r 8000 -b 16 in.wav synth 0.5 sine 440 vol 0.1"

INSTANTIATE_TEST_SUITE_P(Cases, WavshapeErrors, ::testing::Values(
    ErrorCase{"MissingInput", "", "4 absent.wav out.wav", 1,
              "cannot open absent.wav: No such file or directory"},
    ErrorCase{"NotWav", "echo 'RIFF? no, plain text' > in.wav", "4 in.wav out.wav", 1,
              "in.wav: not a WAV file"},
    ErrorCase{"OutputExists", SOX16 " && echo keep > out.wav", "4 in.wav out.wav", 1,
              "out.wav exists (use --force to replace it)"},
    ErrorCase{"ForceOntoDirectory", SOX16 " && mkdir out.wav", "--force 4 in.wav out.wav", 1,
              "out.wav exists and is not a regular file"},
    ErrorCase{"OutputDirectoryMissing", SOX16, "4 in.wav nowhere/out.wav", 1,
              "cannot create nowhere/out.wav: No such file or directory"},
    ErrorCase{"BadBoost", SOX16, "loud in.wav out.wav", 2,
              "invalid boost factor 'loud' (a number from 1e-6 to 1e6, e.g. 3)"},
    ErrorCase{"NegativeBoost", SOX16, "-- -2 in.wav out.wav", 2,
              "invalid boost factor '-2' (a number from 1e-6 to 1e6, e.g. 3)"},
    ErrorCase{"MissingOperand", SOX16, "4 in.wav", 2, "expected BOOST INPUT OUTPUT (try --help)"},
    ErrorCase{"UnknownOption", SOX16, "--loud 4 in.wav out.wav", 2,
              "unknown option '--loud' (try --help)"}),
    [](const auto &info) { return std::string(info.param.name); });

// A file size limit stands in for a full disk: the writes fail part way, or
// at once.
struct FullDiskCase {
    const char *name;
    const char *soxFormat;
    int limitBlocks;      // of 512 bytes
};

void PrintTo(const FullDiskCase &c, std::ostream *os) { *os << c.name; }

class WavshapeFullDisk : public ::testing::TestWithParam<FullDiskCase> {};

TEST_P(WavshapeFullDisk, ReportsTheFailedWriteAndLeavesNoFile)
{
    const FullDiskCase &c = GetParam();
    fs::path dir = freshDirectory(testName());
    // Two seconds: far more than the limit of a few kilobytes.
    makeSound(dir, std::string("-n -r 8000 ") + c.soxFormat + " -t wavpcm in.wav synth 2 sine 440");

    // Both outputs through a pipe, which the limit does not reach: the one
    // line must get out, and no other may come.
    Outcome run = runPipeline(dir, "(ulimit -f " + std::to_string(c.limitBlocks) + " && " +
                                       Wavshape + " 4 in.wav out.wav) 2>&1 | cat >&2");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "wavshape: cannot write out.wav: File too large\n");
    EXPECT_EQ(entries(dir), (std::set<std::string>{"in.wav"}));
}

// Integer samples go out through the library's packing buffer, floats
// straight from the block. The header's write failing: the library's own
// header writer would put a line on standard output.
INSTANTIATE_TEST_SUITE_P(Formats, WavshapeFullDisk, ::testing::Values(
    FullDiskCase{"Int16", "-b 16", 8},
    FullDiskCase{"Float32", "-e floating-point -b 32", 8},
    FullDiskCase{"Header", "-b 16", 0}),
    [](const auto &info) { return std::string(info.param.name); });

// A replaced file keeps its permission bits, whatever the umask; a new one
// gets the umask's.
TEST(Wavshape, ForceKeepsThePermissionsOfTheFileItReplaces)
{
    fs::path dir = freshDirectory(testName());
    makeSound(dir, "-n -r 8000 -b 16 in.wav " + QuietSine);
    for (const char *mode : {"600", "640", "664", "755"}) {
        SCOPED_TRACE(mode);
        std::ofstream(dir / "out.wav") << "old contents\n";
        Outcome run = runShell(dir, std::string("umask 022 && chmod ") + mode +
                                        " out.wav && " + Wavshape + " --force 4 in.wav out.wav");
        ASSERT_EQ(run.status, 0) << run.err;
        struct stat info {};
        ASSERT_EQ(stat((dir / "out.wav").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, std::stoul(mode, nullptr, 8));
    }
    fs::remove(dir / "out.wav");
    Outcome fresh = runShell(dir, "umask 027 && " + Wavshape + " 4 in.wav out.wav");
    ASSERT_EQ(fresh.status, 0) << fresh.err;
    struct stat info {};
    ASSERT_EQ(stat((dir / "out.wav").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(Wavshape, ForceReplacesAnExistingOutput)
{
    fs::path dir = freshDirectory(testName());
    makeSound(dir, "-n -r 8000 -b 16 in.wav " + QuietSine);
    // The temporary stream is closed at the end of this statement, so the old text is on disk
    // before wavshape starts.
    std::ofstream(dir / "out.wav") << "old contents\n";

    Outcome run = runShell(dir, Wavshape + " --force 4 in.wav out.wav");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(entries(dir), (std::set<std::string>{"in.wav", "out.wav"}));
    auto in = readSound(dir / "in.wav");
    auto out = readSound(dir / "out.wav");
    ASSERT_TRUE(in && out);
    // Matching samples show that the old text was replaced, which the list of names alone cannot
    // tell.
    expectShaped(*in, *out, 4.0f, 1.0 / 32768 + 1e-6);
}

TEST(Wavshape, HelpShowsUsage)
{
    fs::path dir = freshDirectory(testName());
    Outcome run = runShell(dir, Wavshape + " --help");
    EXPECT_EQ(run.status, 0);
    // rfind with position 0 can match only at the very start, so this checks the first line and
    // leaves the rest of the help text free to change.
    EXPECT_EQ(run.out.rfind("usage: wavshape [--force] BOOST INPUT OUTPUT\n", 0), 0u) << run.out;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(entries(dir).empty());
}

TEST(Wavshape, VersionOfTheProject)
{
    fs::path dir = freshDirectory(testName());
    Outcome run = runShell(dir, Wavshape + " --version");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "wavshape " PLENVOX_VERSION "\n");
    EXPECT_EQ(run.err, "");
}

// BOOST is a plain decimal number within the range the message states;
// the forms of one number give one output.
TEST(Wavshape, BoostIsAPlainDecimalNumberInItsRange)
{
    fs::path dir = freshDirectory(testName());
    makeSound(dir, "-n -r 8000 -b 16 in.wav " + QuietSine);
    for (const char *boost : {"0x10", " 3", "3 ", "+3", "3,5", "1e", ".", "e3", "", "inf", "nan",
                              "0", "1e7", "1e-7", "1e999", "0x1p3"}) {
        SCOPED_TRACE(std::string("'") + boost + "'");
        Outcome run = runShell(dir, Wavshape + " " + quoted(boost) + " in.wav out.wav");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, std::string("wavshape: invalid boost factor '") + boost +
                               "' (a number from 1e-6 to 1e6, e.g. 3)\n");
    }
    EXPECT_EQ(entries(dir), (std::set<std::string>{"in.wav"}));

    ASSERT_EQ(runShell(dir, Wavshape + " 3 in.wav three.wav").status, 0);
    for (const char *same : {"3.", "3.0", "03", "0.3e1", "30E-1", "300e-2", ".3e+1"}) {
        SCOPED_TRACE(same);
        Outcome run = runShell(dir, Wavshape + " --force " + same + " in.wav out.wav");
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(fileText(dir / "out.wav"), fileText(dir / "three.wav"));
    }
    for (const char *edge : {"1e-6", "0.000001", "1e6", "1000000"}) {
        SCOPED_TRACE(edge);
        EXPECT_EQ(runShell(dir, Wavshape + " --force " + edge + " in.wav out.wav").status, 0);
    }
}

// WAV data neither comes from nor goes to a terminal.
TEST(Wavshape, TerminalIsNoPlaceForSamples)
{
    fs::path dir = freshDirectory(testName());
    makeSound(dir, "-n -r 8000 -b 16 in.wav " + QuietSine);
    Outcome out = runOnTerminal(dir, {WAVSHAPE_PATH, "3", "in.wav", "-"});
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.out, "wavshape: standard output is a terminal, not a place for WAV data\r\n");
    Outcome in = runOnTerminal(dir, {WAVSHAPE_PATH, "3", "-", "out.wav"});
    EXPECT_EQ(in.status, 1);
    EXPECT_EQ(in.out, "wavshape: standard input is a terminal, not WAV data\r\n");
    EXPECT_EQ(entries(dir), (std::set<std::string>{"in.wav"}));
}

TEST(Wavshape, InputEndingEarlyGivesTheSamplesItHas)
{
    fs::path dir = freshDirectory(testName());
    makeSound(dir, "-n -r 8000 -b 16 in.wav " + QuietSine);
    // The header still promises 4000 samples; 1000 remain.
    fs::resize_file(dir / "in.wav", 44 + 2 * 1000);

    Outcome run = runShell(dir, Wavshape + " 4 in.wav out.wav");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "wavshape: warning: in.wav ends after 1000 of 4000 frames; "
                       "out.wav has 1000\n");
    auto in = readSound(dir / "in.wav");
    auto out = readSound(dir / "out.wav");
    ASSERT_TRUE(in && out);
    EXPECT_EQ(out->samples.size(), 1000u);
    in->samples.resize(1000);
    expectShaped(*in, *out, 4.0f, 1.0 / 32768 + 1e-6);
}

TEST(Wavshape, DataSizeBeyondAnyFileGivesTheSamplesThatFollow)
{
    fs::path dir = freshDirectory(testName());
    makeSound(dir, "-n -r 8000 -b 16 in.wav " + QuietSine);
    // The size that writers of unknown length put in: the samples to the
    // end of the file, without a warning.
    {
        std::fstream file(dir / "in.wav", std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(40);
        file.write("\xff\xff\xff\xff", 4);
    }

    Outcome run = runShell(dir, Wavshape + " 4 in.wav out.wav");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    auto out = readSound(dir / "out.wav");
    ASSERT_TRUE(out);
    EXPECT_EQ(out->samples.size(), 4000u);
}

TEST(Wavshape, ProgressLineOnlyOnATerminal)
{
    fs::path dir = freshDirectory(testName());
    // 264000 samples: just long enough.
    makeSound(dir, "-n -r 8000 -b 16 in.wav synth 33 sine 440 vol 0.1");

    // With standard error going to a file, even an input long enough for the progress line must
    // leave it empty.
    Outcome piped = runShell(dir, Wavshape + " 4 in.wav piped.wav");
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.err, "");

    // No shell is involved, so the path goes in unquoted. The terminal merges both outputs into
    // out, which is why a failure prints out and not err.
    Outcome shown = runOnTerminal(dir, {WAVSHAPE_PATH, "4", "in.wav", "terminal.wav"});
    ASSERT_EQ(shown.status, 0) << shown.out;
    // The leading carriage return is part of the match: the line is redrawn in place, and its last
    // state must reach 100%.
    EXPECT_NE(shown.out.find("\rwavshape: shaping in.wav: 100%"), std::string::npos) << shown.out;
    // Showing progress must not affect the result, so both runs have to write identical bytes.
    EXPECT_EQ(fileText(dir / "piped.wav"), fileText(dir / "terminal.wav"));
}

}  // namespace
