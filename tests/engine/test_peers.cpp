// Files of other programs read with Plenvox, and Plenvox's files read by
// them: sox and Python's wave module make files, libsndfile reads them too.
#include "Plenvox.h"
#include "scratch_dir.h"
#include "sndfile_read.h"
#include "wave_bytes.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifndef SOX_PROGRAM
#error "SOX_PROGRAM must name sox"
#endif
#ifndef SOXI_PROGRAM
#error "SOXI_PROGRAM must name soxi"
#endif
#ifndef PYTHON_PROGRAM
#error "PYTHON_PROGRAM must name python3"
#endif

namespace {

using testsupport::Bytes;
using testsupport::pcmHeader;
using testsupport::readAll;
using testsupport::readWithSndfile;
using testsupport::ScratchDir;
using testsupport::SndRead;

// The command goes through the shell, so callers put paths in single quotes. They expect 0, the
// status of a command that succeeded.
int run(const std::string &command)
{
    return std::system(command.c_str());
}

// Collects standard output piece by piece, so lines longer than the buffer still arrive whole. The
// final newline stays in the text, and a pipe that can't be opened gives an empty string, which
// fails the callers' comparisons.
std::string output(const std::string &command)
{
    std::string text;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
        text += buffer;
    pclose(pipe);
    return text;
}

// What Plenvox reads from a file: integer slots or raw floats.
struct PlenvoxRead {
    WaveHeader header{};
    uint32_t items = 0;
    // Only one of the two vectors is filled, chosen by the format tag; tests look at whether
    // floats is empty to tell which.
    std::vector<int32_t> ints;
    std::vector<float> floats;
};

// The header has to be read first: it supplies the item count, the choice of reader and the layout
// passed to ReadIntBlock. A function that returns a value can't use the ASSERT macros, so failures
// are recorded with EXPECT and the path names the file.
PlenvoxRead readWithPlenvox(const std::string &p)
{
    PlenvoxRead r;
    const PlenvoxHandle h = OpenSampleFile(p.c_str());
    EXPECT_NE(h, PLENVOX_INVALID_HANDLE) << p;
    uint32_t count = 0;
    EXPECT_NE(ReadWaveHeader(h, &r.header, &count), 0u) << p;
    // Extensible files give no count; their items follow from the sizes.
    r.items = count != 0 ? count : r.header.dataSize / r.header.nBlockAlign;
    // Tag 3 is IEEE float in the WAVE format. Any other tag, the extensible one included, is read
    // as integers.
    if (r.header.wFormatTag == 3) {
        r.floats.resize(r.items);
        EXPECT_EQ(ReadFloatBlock(h, r.floats.data(), r.items), r.items) << p;
    } else {
        r.ints.resize(r.items);
        EXPECT_EQ(ReadIntBlock(h, r.ints.data(), r.items, &r.header), r.items) << p;
    }
    close(h);
    return r;
}

class Peers : public ::testing::Test {
protected:
    ScratchDir dir;
};

TEST_F(Peers, SoxFilesReadAsLibsndfileReadsThem)
{
    const struct {
        const char *name;
        const char *encoding;
    } made[] = {
        {"s16.wav", "-b 16 -e signed-integer"},
        {"s24.wav", "-b 24 -e signed-integer"},   // extensible, with a fact chunk
        {"s32.wav", "-b 32 -e signed-integer"},
        {"float32.wav", "-b 32 -e floating-point"},
    };
    for (const auto &m : made) {
        const std::string p = dir.file(m.name);
        // With -n there is no input file, so synth makes the sound itself, and -D turns dithering
        // off. The frame count is not fixed here; libsndfile's reading of the same file is the
        // reference.
        ASSERT_EQ(run(std::string(SOX_PROGRAM) + " -D -n -r 11025 -c 1 " + m.encoding + " '" + p
                      + "' synth 0.5 whitenoise sine 300 gain -0.5"),
                  0)
            << m.name;
        const PlenvoxRead ours = readWithPlenvox(p);
        const SndRead theirs = readWithSndfile(p);
        EXPECT_EQ(theirs.info.channels, 1);
        EXPECT_EQ(ours.items, static_cast<uint32_t>(theirs.info.frames)) << m.name;
        EXPECT_EQ(ours.header.nSamplesPerSec, 11025u);
        if (!ours.floats.empty()) {
            EXPECT_EQ(ours.floats, theirs.floats) << m.name;
        } else {
            EXPECT_EQ(ours.ints, theirs.ints) << m.name;
            // Equal slots don't prove the scaling, so the slots are also converted and compared
            // with the floats libsndfile gives for the file.
            std::vector<float> converted(ours.items);
            Int2FloatBlock(ours.ints.data(), converted.data(), ours.items, 0);
            EXPECT_EQ(converted, theirs.floats) << m.name;
        }
    }
}

// Every 97th sample is an extreme instead of a sine value: at width 2, i = 0 gives -32768 and i =
// 97 gives 32767. In the LIST variant the body is 8 + 4 + 5 = 17 bytes, so a pad byte follows that
// the chunk size leaves out. A reader that skips 17 bytes instead of 18 misses the data chunk. The
// RIFF size is rewritten to cover the added 26 bytes.
constexpr char kPythonWriter[] = R"PY(
import struct, sys, wave, math
out = sys.argv[1]
def frames(width, n):
    top = (1 << (8 * width - 1)) - 1
    data = bytearray()
    for i in range(n):
        v = int(round(top * math.sin(i * 0.05) * 0.9)) if i % 97 else (top if i % 2 else -top - 1)
        data += v.to_bytes(width, 'little', signed=True)
    return bytes(data)
for width in (2, 3):
    with wave.open(f"{out}/py{8 * width}.wav", "wb") as w:
        w.setnchannels(1); w.setsampwidth(width); w.setframerate(22050)
        w.writeframes(frames(width, 5001))
# The same 16-bit file with an odd-sized LIST chunk and its pad byte
# before the data chunk.
raw = open(f"{out}/py16.wav", "rb").read()
body = b"INFOISFT" + struct.pack("<I", 5) + b"test\0"
extra = b"LIST" + struct.pack("<I", len(body)) + body + b"\0"
data_at = raw.index(b"data")
riff = raw[:data_at] + extra + raw[data_at:]
riff = riff[:4] + struct.pack("<I", len(riff) - 8) + riff[8:]
open(f"{out}/py16list.wav", "wb").write(riff)
)PY";

TEST_F(Peers, PythonWaveFilesReadAsLibsndfileReadsThem)
{
    const std::string script = dir.file("make.py");
    {
        FILE *f = std::fopen(script.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(kPythonWriter, f);
        // Closing flushes the script to disk, which must happen before Python is started on it.
        std::fclose(f);
    }
    ASSERT_EQ(run(std::string(PYTHON_PROGRAM) + " '" + script + "' '" + dir.path().string() + "'"), 0);
    for (const char *name : {"py16.wav", "py24.wav", "py16list.wav"}) {
        const PlenvoxRead ours = readWithPlenvox(dir.file(name));
        const SndRead theirs = readWithSndfile(dir.file(name));
        EXPECT_EQ(ours.items, 5001u) << name;
        EXPECT_EQ(theirs.info.frames, 5001) << name;
        EXPECT_EQ(ours.ints, theirs.ints) << name;
    }
}

// Writes `samples` through the float road into a new file.
void writeWithPlenvox(const std::string &p, const std::vector<float> &samples, uint16_t tag,
                      uint16_t width)
{
    const auto count = static_cast<uint32_t>(samples.size());
    const PlenvoxHandle h = CreateSampleFile(p.c_str(), 0);
    ASSERT_NE(h, PLENVOX_INVALID_HANDLE);
    WaveHeader header = pcmHeader(1, width, static_cast<uint16_t>(width * 8), tag);
    header.nSamplesPerSec = 44100;
    // Must agree with the rate and the frame size: one channel of 3-byte samples gives 132300
    // bytes per second.
    header.nAvgBytesPerSec = 44100u * width;
    // Formats other than integer PCM carry cbSize.
    header.fmtSize = tag == 1 ? 16 : 18;
    header.cbSize = 0;
    // The RIFF header and the fmt chunk's own header take 12 + 8 = 20 bytes and the data chunk's
    // header 8, so the total is 44 for integer PCM and 46 for float.
    ASSERT_EQ(WriteWaveHeader(h, &header, count), 20u + header.fmtSize + 8u);
    if (tag == 3) {
        EXPECT_EQ(WriteFloatBlock(h, samples.data(), count), count);
    } else {
        // Integer files take two steps, from floats to 32-bit slots and from there to the width in
        // the header; float files are written straight from the samples.
        std::vector<int32_t> slots(count);
        Float2IntBlock(samples.data(), slots.data(), count, 0);
        EXPECT_EQ(WriteIntBlock(h, slots.data(), count, &header), count);
    }
    close(h);
}

TEST_F(Peers, PlenvoxFilesReadBackInLibsndfileAndSox)
{
    // Full scale and beyond for the integer files, which saturate.
    std::vector<float> samples(30011);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(1.2 * std::sin(0.01 * static_cast<double>(i)));
    // Exact full scale at known places, so that both ends of the integer range can be checked by
    // index below.
    samples[0] = 1.0f;
    samples[1] = -1.0f;

    for (uint16_t width : {2, 3}) {
        const std::string p = dir.file("out" + std::to_string(8 * width) + ".wav");
        writeWithPlenvox(p, samples, 1, width);

        const SndRead theirs = readWithSndfile(p);
        EXPECT_EQ(theirs.info.frames, static_cast<sf_count_t>(samples.size())) << width;
        EXPECT_EQ(theirs.info.samplerate, 44100);
        EXPECT_EQ(theirs.ints, readWithPlenvox(p).ints) << width;
        const int bits = 8 * width;
        // The sample sits in the top bits of its 32-bit slot, so the shift brings it down to file
        // width. At 16 bits +1.0 would be 32768, which doesn't fit and saturates to 32767, while
        // -1.0 is exactly -32768.
        EXPECT_EQ(theirs.ints[0] >> (32 - bits), (1 << (bits - 1)) - 1);
        EXPECT_EQ(theirs.ints[1] >> (32 - bits), -(1 << (bits - 1)));

        EXPECT_EQ(output(std::string(SOXI_PROGRAM) + " -s '" + p + "'"),
                  std::to_string(samples.size()) + "\n");
        const std::string raw = dir.file("back.raw");
        // Raw output has no header, and with the same width, little-endian order and no dithering
        // it should repeat the data chunk byte for byte.
        ASSERT_EQ(run(std::string(SOX_PROGRAM) + " -D '" + p + "' -t raw -e signed-integer -b "
                      + std::to_string(bits) + " -L '" + raw + "'"),
                  0);
        const Bytes file = readAll(p);
        // Skips the 44 header bytes that writeWithPlenvox expects for tag 1.
        EXPECT_EQ(readAll(raw), Bytes(file.begin() + 44, file.end())) << width;
    }

    // Floats within full scale, which sox keeps as they are up to its
    // internal 32-bit integer precision.
    for (float &v : samples)
        v *= 0.8f;
    const std::string p = dir.file("outfloat.wav");
    // The peak is now 1.2 * 0.8 = 0.96. No integer conversion lies on this path, so libsndfile
    // must return exactly the same floats.
    writeWithPlenvox(p, samples, 3, 4);
    const SndRead theirs = readWithSndfile(p);
    EXPECT_EQ(theirs.info.frames, static_cast<sf_count_t>(samples.size()));
    EXPECT_EQ(theirs.floats, samples);
    EXPECT_EQ(output(std::string(SOXI_PROGRAM) + " -s '" + p + "'"),
              std::to_string(samples.size()) + "\n");
    const std::string raw = dir.file("back.raw");
    ASSERT_EQ(run(std::string(SOX_PROGRAM) + " '" + p + "' -t raw -e floating-point -b 32 -L '" + raw + "'"), 0);
    const Bytes bytes = readAll(raw);
    // Guards the loop below, which reads four bytes for each sample.
    ASSERT_EQ(bytes.size(), samples.size() * 4);
    for (size_t i = 0; i < samples.size(); ++i) {
        float v;
        std::memcpy(&v, bytes.data() + 4 * i, 4);
        // Floats just below 1 lie about 6e-8 apart and a 32-bit integer step is about 4.7e-10, so
        // 1e-7 allows roughly one float step of rounding.
        ASSERT_NEAR(v, samples[i], 1e-7f) << i;
    }
}

} // namespace
