// The WAV files of other programs beyond one channel of 16 or 24 bits,
// through the exports in the ways Plenvox.h shows: interleaved channels
// through a per-channel record, 8-bit samples centred, 32-bit ones as they
// are, the extensible form's SubFormat and the streamed form's length read
// on the caller's handle, and multichannel headers written with their sizes
// set by raw words. libsndfile reads every file as well and must agree.
#include "Plenvox.h"
#include "scratch_dir.h"
#include "sndfile_read.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#ifndef SOX_PROGRAM
#error "SOX_PROGRAM must name sox"
#endif
#ifndef PYTHON_PROGRAM
#error "PYTHON_PROGRAM must name python3"
#endif

namespace {

using testsupport::readWithSndfile;
using testsupport::ScratchDir;
using testsupport::SndRead;

// ---- The ways of Plenvox.h, as written there ----

int read_words(PlenvoxHandle file, uint32_t position, int32_t *words, uint32_t count)
{
    WaveHeader raw = {};
    raw.nBlockAlign = 4;
    raw.wBitsPerSample = 32;
    return ResetFilePointer(file) == 0 &&
           MoveFilePointer(file, (int32_t)position) == position &&
           ReadIntBlock(file, words, count, &raw) == count;
}

int write_words(PlenvoxHandle file, uint32_t position, const int32_t *words, uint32_t count)
{
    WaveHeader raw = {};
    raw.nBlockAlign = 4;
    raw.wBitsPerSample = 32;
    return ResetFilePointer(file) == 0 &&
           MoveFilePointer(file, (int32_t)position) == position &&
           WriteIntBlock(file, words, count, &raw) == count;
}

// The plain code of an extensible file's SubFormat, walking the chunk
// headers from offset 12 to the format chunk; 0 when there is none.
uint16_t sub_format(PlenvoxHandle file)
{
    uint32_t at = 12;
    int32_t chunk[2];
    while (read_words(file, at, chunk, 2)) {
        if ((uint32_t)chunk[0] == ChunkIdFmt) {
            int32_t guid[4];
            if ((uint32_t)chunk[1] < 40 || !read_words(file, at + 8 + 24, guid, 4))
                return 0;
            const int plain = (uint32_t)guid[0] >> 16 == 0 && guid[1] == 0x00100000 &&
                              (uint32_t)guid[2] == 0xAA000080u && guid[3] == 0x719B3800;
            return plain ? (uint16_t)guid[0] : 0;
        }
        at += 8 + (uint32_t)chunk[1];
    }
    return 0;
}

// Frames in the file: dataSize / nBlockAlign, or from the file's length
// where a streaming writer left the size open or the file ends before it.
uint32_t frames_of(PlenvoxHandle file, const WaveHeader &header, uint32_t dataStart)
{
    struct stat info;
    if (fstat(file, &info) != 0 || info.st_size < (off_t)dataStart)
        return 0;
    const uint32_t there = (uint32_t)(info.st_size - dataStart);
    const uint32_t size = header.dataSize;
    const int streamed = size == 0 || size == 0xFFFFFFFFu || size == 0x7FFFF000u || size > there;
    return (streamed ? there : size) / header.nBlockAlign;
}

// ---- The files ----

// What a file holds as Plenvox reads it: the samples in channel order as
// full-range slots (8-bit ones centred) or as floats.
struct Read {
    WaveHeader header{};
    uint16_t kind = 0;   // 1 integer, 3 float
    uint32_t frames = 0;
    std::vector<int32_t> slots;
    std::vector<float> floats;
};

Read readWithPlenvox(const std::string &path)
{
    Read r;
    const PlenvoxHandle file = OpenSampleFile(path.c_str());
    EXPECT_NE(file, PLENVOX_INVALID_HANDLE) << path;
    uint32_t count = 0;
    const uint32_t dataStart = ReadWaveHeader(file, &r.header, &count);
    EXPECT_NE(dataStart, 0u) << path;
    r.kind = r.header.wFormatTag == 0xFFFE ? sub_format(file) : r.header.wFormatTag;
    r.frames = frames_of(file, r.header, dataStart);
    // Back to the samples after the header reads.
    EXPECT_EQ(ResetFilePointer(file), 0u);
    EXPECT_EQ(MoveFilePointer(file, (int32_t)dataStart), dataStart);

    const uint32_t items = r.frames * r.header.nChannels;
    if (r.kind == 3) {
        r.floats.resize(items);
        EXPECT_EQ(ReadFloatBlock(file, r.floats.data(), items), items) << path;
    } else {
        WaveHeader channel = r.header;
        channel.nBlockAlign = r.header.nBlockAlign / r.header.nChannels;
        r.slots.resize(items);
        EXPECT_EQ(ReadIntBlock(file, r.slots.data(), items, &channel), items) << path;
        if (r.header.wBitsPerSample == 8)
            for (int32_t &slot : r.slots)
                slot = (slot - 8388608) * 256;
    }
    close(file);
    return r;
}

// Writes the samples of r in r's format: integer slots (full range, also
// for 8 bits) or floats, any number of channels.
void writeWithPlenvox(const std::string &path, const Read &r)
{
    const PlenvoxHandle file = CreateSampleFile(path.c_str(), 0);
    ASSERT_NE(file, PLENVOX_INVALID_HANDLE) << path;
    WaveHeader header = r.header;
    header.wFormatTag = r.kind;
    header.fmtSize = r.kind == 3 ? 18 : 16;
    header.cbSize = 0;
    ASSERT_NE(WriteWaveHeader(file, &header, 0), 0u);
    const uint32_t data = header.nBlockAlign * r.frames;
    const int32_t riff = (int32_t)(header.fmtSize + 20 + data);
    const int32_t size = (int32_t)data;
    ASSERT_TRUE(write_words(file, 4, &riff, 1) &&
                write_words(file, header.fmtSize + 24, &size, 1));
    ASSERT_EQ(GetFilePointer(file), header.fmtSize + 28u);

    const uint32_t items = r.frames * header.nChannels;
    if (r.kind == 3) {
        EXPECT_EQ(WriteFloatBlock(file, r.floats.data(), items), items);
    } else {
        WaveHeader channel = header;
        channel.nBlockAlign = header.nBlockAlign / header.nChannels;
        std::vector<int32_t> slots = r.slots;
        if (header.wBitsPerSample == 8)
            for (int32_t &v : slots)
                v = ((v >> 24) + 128) * 65536;
        EXPECT_EQ(WriteIntBlock(file, slots.data(), items, &channel), items);
    }
    close(file);
}

int run(const std::string &command)
{
    return std::system(command.c_str());
}

class FileKinds : public ::testing::Test {
protected:
    ScratchDir dir;

    // A file that sox makes of noise and a tone, at 70 % of full scale.
    std::string sox(const std::string &name, const std::string &format, double seconds = 0.05)
    {
        const std::string path = dir.file(name);
        EXPECT_EQ(run(std::string(SOX_PROGRAM) + " -D -n -r 11025 " + format + " '" + path +
                      "' synth " + std::to_string(seconds) + " whitenoise sine 300 gain -3"),
                  0)
            << name;
        return path;
    }

    // Plenvox and libsndfile read the same file alike, and Plenvox writes it
    // back so that libsndfile reads the same again.
    void expectReadAndWrittenAlike(const std::string &path, uint16_t kind, uint16_t channels)
    {
        SCOPED_TRACE(path);
        const Read ours = readWithPlenvox(path);
        const SndRead theirs = readWithSndfile(path);
        EXPECT_EQ(ours.kind, kind);
        EXPECT_EQ(ours.header.nChannels, channels);
        EXPECT_EQ(theirs.info.channels, channels);
        EXPECT_EQ(ours.frames, static_cast<uint32_t>(theirs.info.frames));
        if (kind == 3)
            EXPECT_EQ(ours.floats, theirs.floats);
        else
            EXPECT_EQ(ours.slots, theirs.ints);

        const std::string copy = path + ".copy.wav";
        writeWithPlenvox(copy, ours);
        const SndRead back = readWithSndfile(copy);
        EXPECT_EQ(back.info.channels, channels);
        EXPECT_EQ(back.info.samplerate, theirs.info.samplerate);
        EXPECT_EQ(back.info.frames, theirs.info.frames);
        EXPECT_EQ(back.info.format & SF_FORMAT_SUBMASK, theirs.info.format & SF_FORMAT_SUBMASK);
        if (kind == 3)
            EXPECT_EQ(back.floats, theirs.floats);
        else
            EXPECT_EQ(back.ints, theirs.ints);
    }
};

TEST_F(FileKinds, SoxFilesOfEveryKindReadAndWriteAsLibsndfileReadsThem)
{
    const struct {
        const char *name;
        const char *format;
        uint16_t kind, channels;
    } files[] = {
        {"u8-mono.wav", "-c 1 -b 8 -e unsigned-integer", 1, 1},
        {"u8-stereo.wav", "-c 2 -b 8 -e unsigned-integer", 1, 2},
        {"s16-stereo.wav", "-c 2 -b 16 -e signed-integer", 1, 2},
        {"s16-six.wav", "-c 6 -b 16 -e signed-integer", 1, 6},             // extensible
        {"s24-stereo.wav", "-c 2 -b 24 -e signed-integer", 1, 2},          // extensible
        {"s24-stereo-plain.wav", "-c 2 -b 24 -e signed-integer -t wavpcm", 1, 2},
        {"s32-mono.wav", "-c 1 -b 32 -e signed-integer", 1, 1},            // extensible
        {"s32-six.wav", "-c 6 -b 32 -e signed-integer", 1, 6},
        {"f32-stereo.wav", "-c 2 -b 32 -e floating-point", 3, 2},          // extensible
        {"f32-stereo-plain.wav", "-c 2 -b 32 -e floating-point -t wavpcm", 3, 2},
    };
    for (const auto &f : files)
        expectReadAndWrittenAlike(sox(f.name, f.format), f.kind, f.channels);
}

// A writer on a pipe leaves the sizes open (sox writes 0x7FFFF000); Python's
// wave module writes 8-bit stereo and an odd number of frames.
TEST_F(FileKinds, StreamedAndPythonFilesTakeTheirFramesFromTheLength)
{
    const std::string streamed = dir.file("streamed.wav");
    ASSERT_EQ(run(std::string(SOX_PROGRAM) + " -D -n -r 11025 -c 2 -b 16 -t wav - synth 0.05"
                  " whitenoise gain -3 2>/dev/null | cat > '" + streamed + "'"),
              0);
    expectReadAndWrittenAlike(streamed, 1, 2);
    EXPECT_EQ(readWithPlenvox(streamed).frames, 551u);

    const std::string python = dir.file("py8.wav");
    ASSERT_EQ(run(std::string(PYTHON_PROGRAM) + " -c 'import wave\n"
                  "w = wave.open(\"" + python + "\", \"wb\")\n"
                  "w.setnchannels(2); w.setsampwidth(1); w.setframerate(8000)\n"
                  "w.writeframes(bytes((i * 37) % 256 for i in range(2 * 1001)))\n"
                  "w.close()'"),
              0);
    expectReadAndWrittenAlike(python, 1, 2);
    const Read ours = readWithPlenvox(python);
    ASSERT_EQ(ours.frames, 1001u);
    // Byte 128 is silence, 0 the most negative sample, 255 the most positive.
    EXPECT_EQ(ours.slots[0], (0 - 128) * (1 << 24));
    EXPECT_EQ(ours.slots[1], (37 - 128) * (1 << 24));
}

} // namespace
