// wavshape on the WAV files that sox, ffmpeg and Python's wave module make:
// every sample format it takes, 1, 2 and 6 channels, the plain and the
// extensible form, 0, 1 and odd numbers of frames, headers of streams of
// unknown length; file to file and through pipes, read back with
// libsndfile. And the formats it refuses.
#include "wavshape_check.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace fs = std::filesystem;
using namespace installtest;

namespace {

enum Maker { Sox, Ffmpeg, Python };
const char *const MakerPrograms[] = {"sox", "ffmpeg", "python3"};

enum Kind { U8, S16, S24, S32, F32 };
const int Subformats[] = {SF_FORMAT_PCM_U8, SF_FORMAT_PCM_16, SF_FORMAT_PCM_24, SF_FORMAT_PCM_32,
                          SF_FORMAT_FLOAT};
const int Widths[] = {1, 2, 3, 4, 4};

// How the maker writes: to the file, to a file with the plain form forced
// (sox's -t wavpcm), or to a pipe, so that the header's sizes say "unknown".
enum Form { Default, Plain, Streamed };

struct FormatCase {
    const char *name;
    Maker maker;
    Kind kind;
    int channels;
    int frames;
    Form form;
    bool extensible;   // the file the maker writes has the extensible form
    float boost;
};

void PrintTo(const FormatCase &c, std::ostream *os) { *os << c.name; }

// One sine per channel, each of its own frequency.
std::string soxCommand(const FormatCase &c)
{
    const char *const encodings[] = {"-b 8", "-b 16", "-b 24", "-b 32", "-e floating-point -b 32"};
    std::string sines;
    for (int k = 0; k < c.channels; ++k)
        sines += " sine " + std::to_string(300 + 200 * k);
    std::string to = c.form == Plain ? "-t wavpcm in.wav" : c.form == Streamed ? "-t wav -" : "in.wav";
    std::string command = "sox -r 8000 -c " + std::to_string(c.channels) + " -n " +
                          encodings[c.kind] + " " + to + " synth 2" + sines + " vol 0.6 trim 0 " +
                          std::to_string(c.frames) + "s";
    // A pipe: sox writes the size of a file it could seek in.
    return c.form == Streamed ? command + " | cat > in.wav" : command;
}

std::string ffmpegCommand(const FormatCase &c)
{
    const char *const codecs[] = {"pcm_u8", "pcm_s16le", "pcm_s24le", "pcm_s32le", "pcm_f32le"};
    std::string exprs;
    for (int k = 0; k < c.channels; ++k)
        exprs += std::string(k ? "|" : "") + "0.6*sin(2*PI*" + std::to_string(300 + 200 * k) + "*t)";
    std::string command = "ffmpeg -v error -f lavfi -i 'aevalsrc=exprs=" + exprs +
                          ":s=8000:d=2' -af atrim=end_sample=" + std::to_string(c.frames) +
                          " -c:a " + codecs[c.kind] + " -f wav ";
    return command + (c.form == Streamed ? "- | cat > in.wav" : "in.wav");
}

std::string makeCommand(const FormatCase &c)
{
    switch (c.maker) {
    case Sox: return soxCommand(c);
    case Ffmpeg: return ffmpegCommand(c);
    case Python: break;
    }
    return MakeWav + " wave " + std::to_string(Widths[c.kind]) + " " + std::to_string(c.channels) +
           " " + std::to_string(c.frames) + " in.wav";
}

// The output as read back: the input's format, in the plain form that
// Plenvox writes, every sample TanH(boost * x).
void expectOutput(const RawSound &in, const fs::path &path, const FormatCase &c)
{
    auto out = readRawSound(path);
    ASSERT_TRUE(out) << path << ": libsndfile cannot read it";
    EXPECT_EQ(out->format, SF_FORMAT_WAV | Subformats[c.kind]);
    EXPECT_EQ(out->channels, c.channels);
    EXPECT_EQ(out->rate, 8000);
    EXPECT_EQ(out->frames, c.frames);
    WavForm form = wavForm(path);
    EXPECT_EQ(form.code, c.kind == F32 ? 3 : 1);
    EXPECT_EQ(form.fmtSize, c.kind == F32 ? 18u : 16u);
    expectShapedExactly(in, *out, c.boost);
}

class WavshapeFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(WavshapeFormats, FileToFileAndThroughPipes)
{
    const FormatCase &c = GetParam();
    if (!hasProgram(MakerPrograms[c.maker]))
        GTEST_SKIP() << MakerPrograms[c.maker] << " not found (Debian: "
                     << (c.maker == Ffmpeg ? "ffmpeg" : c.maker == Sox ? "sox" : "python3") << ")";
    fs::path dir = freshDirectory(testName());
    Outcome made = runShell(dir, makeCommand(c));
    ASSERT_EQ(made.status, 0) << makeCommand(c) << ": " << made.err;

    // The fixture is what the row says it is.
    auto in = readRawSound(dir / "in.wav");
    ASSERT_TRUE(in);
    ASSERT_EQ(in->frames, c.frames);
    ASSERT_EQ(in->channels, c.channels);
    ASSERT_EQ(in->format & SF_FORMAT_SUBMASK, Subformats[c.kind]);
    ASSERT_EQ(in->format & SF_FORMAT_TYPEMASK, c.extensible ? SF_FORMAT_WAVEX : SF_FORMAT_WAV);
    const uint32_t dataBytes = static_cast<uint32_t>(c.frames * c.channels * Widths[c.kind]);
    ASSERT_EQ(wavForm(dir / "in.wav").dataSize != dataBytes, c.form == Streamed);

    const std::string boost = std::to_string(c.boost);
    Outcome run = runShell(dir, Wavshape + " " + boost + " in.wav out.wav");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(entries(dir), (std::set<std::string>{"in.wav", "out.wav"}));
    expectOutput(*in, dir / "out.wav", c);

    // A pipe in and out: the header says the input's count, or "unknown"
    // where the input's does (a data size of 0 is one way to say so).
    Outcome piped = runPipeline(dir, "cat in.wav | " + Wavshape + " " + boost + " - - | cat > piped.wav");
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.err, "");
    const bool unknown = c.form == Streamed || c.frames == 0;
    EXPECT_EQ(wavForm(dir / "piped.wav").dataSize, unknown ? 0xFFFFFFFFu : dataBytes);
    expectOutput(*in, dir / "piped.wav", c);

    // sox reads the stream too. It holds samples as 32-bit integers:
    // floats come back within a float's step near full scale.
    Outcome soxed = runPipeline(dir, "cat in.wav | " + Wavshape + " " + boost +
                                         " - - | sox -t wav - soxed.wav");
    ASSERT_EQ(soxed.status, 0) << soxed.err;
    auto viaSox = readRawSound(dir / "soxed.wav");
    ASSERT_TRUE(viaSox);
    EXPECT_EQ(viaSox->format & SF_FORMAT_SUBMASK, Subformats[c.kind]);
    EXPECT_EQ(viaSox->channels, c.channels);
    EXPECT_EQ(viaSox->frames, c.frames);
    if (c.kind == F32)
        expectShapedNear(*in, *viaSox, c.boost, 1.0 / 8388608);
    else
        expectShapedExactly(*in, *viaSox, c.boost);
}

INSTANTIATE_TEST_SUITE_P(Files, WavshapeFormats, ::testing::Values(
    // sox: integers in the extensible form above 16 bits or 2 channels,
    // unless -t wavpcm; floats in the plain form.
    FormatCase{"SoxU8Mono", Sox, U8, 1, 1001, Default, false, 3.0f},
    FormatCase{"SoxU8SixChannelsOneFrame", Sox, U8, 6, 1, Default, true, 3.0f},
    FormatCase{"SoxS16StereoEmpty", Sox, S16, 2, 0, Default, false, 3.0f},
    FormatCase{"SoxS16SixChannels", Sox, S16, 6, 12345, Default, true, 0.5f},
    FormatCase{"SoxS16MonoStreamed", Sox, S16, 1, 1001, Streamed, false, 3.0f},
    FormatCase{"SoxS24Mono", Sox, S24, 1, 1001, Default, true, 3.0f},
    FormatCase{"SoxS24StereoPlain", Sox, S24, 2, 12345, Plain, false, 20.0f},
    FormatCase{"SoxS24StereoStreamed", Sox, S24, 2, 1001, Streamed, true, 3.0f},
    FormatCase{"SoxS32Stereo", Sox, S32, 2, 1001, Default, true, 3.0f},
    FormatCase{"SoxS32SixChannelsPlainOneFrame", Sox, S32, 6, 1, Plain, false, 3.0f},
    // More than one block of 65536 samples: shaped on several threads
    // where there are processors for them.
    FormatCase{"SoxS32SixChannels", Sox, S32, 6, 12345, Default, true, 3.0f},
    FormatCase{"SoxF32MonoPlain", Sox, F32, 1, 1001, Plain, false, 3.0f},
    FormatCase{"SoxF32SixChannels", Sox, F32, 6, 12345, Default, false, 3.0f},
    FormatCase{"SoxF32StereoStreamedEmpty", Sox, F32, 2, 0, Streamed, false, 3.0f},
    // ffmpeg: the extensible form above 16 bits or 2 channels, floats too; a
    // LIST chunk before the data.
    FormatCase{"FfmpegU8Stereo", Ffmpeg, U8, 2, 1001, Default, false, 3.0f},
    FormatCase{"FfmpegS16SixChannels", Ffmpeg, S16, 6, 1001, Default, true, 3.0f},
    FormatCase{"FfmpegS16MonoStreamed", Ffmpeg, S16, 1, 1001, Streamed, false, 3.0f},
    FormatCase{"FfmpegS24Stereo", Ffmpeg, S24, 2, 12345, Default, true, 3.0f},
    FormatCase{"FfmpegS32MonoOneFrame", Ffmpeg, S32, 1, 1, Default, true, 3.0f},
    FormatCase{"FfmpegF32SixChannelsStreamed", Ffmpeg, F32, 6, 1001, Streamed, true, 3.0f},
    FormatCase{"FfmpegF32MonoEmpty", Ffmpeg, F32, 1, 0, Default, true, 3.0f},
    // Python's wave module: the plain form only; samples that reach both
    // ends of the range.
    FormatCase{"PythonU8SixChannels", Python, U8, 6, 1001, Default, false, 3.0f},
    FormatCase{"PythonS16MonoEmpty", Python, S16, 1, 0, Default, false, 3.0f},
    FormatCase{"PythonS16StereoOneFrameFullScale", Python, S16, 2, 1, Default, false, 20.0f},
    FormatCase{"PythonS24SixChannels", Python, S24, 6, 12345, Default, false, 3.0f},
    FormatCase{"PythonS32Stereo", Python, S32, 2, 1001, Default, false, 1e-6f}),
    [](const auto &info) { return std::string(info.param.name); });

// Floats beyond full scale, the infinities, NaN and a denormal: shaped as
// they are, bit for bit.
TEST(WavshapeFloats, ValuesOutsideTheRangeAreShapedAsTheyAre)
{
    if (!hasProgram("python3"))
        GTEST_SKIP() << "python3 not found (Debian: python3)";
    fs::path dir = freshDirectory(testName());
    Outcome made = runShell(dir, MakeWav + " raw in.wav --code 3 --bits 32 "
                                           "--floats 0,-0,1,-1,0.5,3.5,-1e30,1e-40,inf,-inf,nan");
    ASSERT_EQ(made.status, 0) << made.err;
    Outcome run = runShell(dir, Wavshape + " 3 in.wav out.wav");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    auto in = readRawSound(dir / "in.wav");
    auto out = readRawSound(dir / "out.wav");
    ASSERT_TRUE(in && out);
    ASSERT_EQ(in->floats.size(), 11u);
    expectShapedExactly(*in, *out, 3.0f);
}

struct RefusalCase {
    const char *name;
    const char *needs;     // the program the setup needs
    std::string setup;     // makes in.wav
    const char *format;    // the name in the message
};

void PrintTo(const RefusalCase &c, std::ostream *os) { *os << c.name; }

class WavshapeRefusals : public ::testing::TestWithParam<RefusalCase> {};

// From a file and from a pipe alike: one line that names the format, status
// 1, nothing on standard output, no output file.
TEST_P(WavshapeRefusals, OneLineNamingTheFormat)
{
    const RefusalCase &c = GetParam();
    if (!hasProgram(c.needs))
        GTEST_SKIP() << c.needs << " not found";
    fs::path dir = freshDirectory(testName());
    Outcome made = runShell(dir, c.setup);
    ASSERT_EQ(made.status, 0) << made.err;

    Outcome run = runShell(dir, Wavshape + " 3 in.wav out.wav");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, std::string("wavshape: in.wav: ") + c.format + "\n");
    EXPECT_EQ(entries(dir), (std::set<std::string>{"in.wav"}));

    Outcome piped = runShell(dir, "cat in.wav | " + Wavshape + " 3 - -");
    EXPECT_EQ(piped.status, 1);
    EXPECT_EQ(piped.out, "");
    EXPECT_EQ(piped.err, std::string("wavshape: standard input: ") + c.format + "\n");
    EXPECT_EQ(entries(dir), (std::set<std::string>{"in.wav"}));
}

const std::string SoxTenth = "sox -r 8000 -n ";
const std::string Tone = " in.wav synth 0.1 sine 440";
// The GUID of the extensible form's subformat for a plain format code.
const std::string GuidOfCode6 = "00000006-0000-0010-8000-00aa00389b71";

INSTANTIATE_TEST_SUITE_P(Formats, WavshapeRefusals, ::testing::Values(
    RefusalCase{"Float64", "sox", SoxTenth + "-e floating-point -b 64 -t wavpcm" + Tone,
                "unsupported format: 64-bit float"},
    RefusalCase{"Float64Extensible", "sox", SoxTenth + "-e floating-point -b 64" + Tone,
                "unsupported format: 64-bit float"},
    RefusalCase{"ALaw", "sox", SoxTenth + "-e a-law" + Tone, "unsupported format: A-law"},
    RefusalCase{"MuLaw", "sox", SoxTenth + "-e u-law" + Tone, "unsupported format: mu-law"},
    RefusalCase{"MsAdpcm", "sox", SoxTenth + "-e ms-adpcm" + Tone,
                "unsupported format: ADPCM (format code 2)"},
    RefusalCase{"ImaAdpcm", "sox", SoxTenth + "-e ima-adpcm" + Tone,
                "unsupported format: IMA ADPCM (format code 17)"},
    RefusalCase{"ALawExtensible", "python3", MakeWav + " raw in.wav --bits 8 --guid " + GuidOfCode6,
                "unsupported format: A-law"},
    RefusalCase{"UnknownCode", "python3", MakeWav + " raw in.wav --code 4660",
                "unsupported format: format code 4660"},
    RefusalCase{"UnknownSubFormat", "python3",
                MakeWav + " raw in.wav --guid 12345678-9abc-def0-1234-56789abcdef0",
                "unsupported format: extensible SubFormat {12345678-9abc-def0-1234-56789abcdef0}"},
    RefusalCase{"FramesOfTheWrongSize", "python3",
                MakeWav + " raw in.wav --channels 2 --bits 16 --align 6",
                "unsupported format: 2 channels of 16-bit integer in 6-byte frames"},
    RefusalCase{"NotWav", "sh", "echo 'RIFF? no, plain text' > in.wav", "not a WAV file"}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
