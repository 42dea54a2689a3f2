/*
 * Reads the chunk headers of a WAV file and compares a program's output samples with values
 * recomputed from its input. Both comparisons take the sample width from the input's format, pass
 * integers through shapedSlot and floats through shapedFloat, and stop after five mismatches. The
 * expected values come from the library's own conversions and TanH, so a wrong result inside those
 * functions would not show here.
 */
#include "wavshape_check.h"

#include <Plenvox.h>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace installtest {

const std::string Wavshape = quoted(WAVSHAPE_PATH);
const std::string MakeWav = "python3 " + quoted(MAKE_WAV_PATH);

static uint32_t le32(const unsigned char *p)
{
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would not
    // fit at << 24.
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

WavForm wavForm(const fs::path &path)
{
    const std::string text = fileText(path);
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    WavForm form;
    size_t at = 12;
    // Chunks start after the 12-byte file header, and a chunk's own 8-byte header must lie within
    // the text before it is read.
    while (text.size() >= 12 && at + 8 <= text.size()) {
        const uint32_t size = le32(bytes + at + 4);
        if (std::memcmp(bytes + at, "data", 4) == 0) {
            // A data chunk met before any format chunk returns with found still false.
            form.dataSize = size;
            return form;
        }
        if (std::memcmp(bytes + at, "fmt ", 4) == 0 && at + 10 <= text.size()) {
            form.found = true;
            form.fmtSize = size;
            form.code = static_cast<uint16_t>(bytes[at + 8] | bytes[at + 9] << 8);
        }
        at += 8 + size + (size & 1);
    }
    // Without a data chunk the form does not count, even if a format chunk was read.
    form.found = false;
    return form;
}

// Bytes of a sample of libsndfile's integer subformat.
static int widthOf(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_U8: return 1;
    case SF_FORMAT_PCM_16: return 2;
    case SF_FORMAT_PCM_24: return 3;
    default: return 4;
    }
}

// What wavshape makes of the slot of an integer sample, as libsndfile reads
// it back from a file of width bytes.
static int32_t shapedSlot(int32_t slot, float boost, int width)
{
    float x;
    Int2FloatBlock(&slot, &x, 1, 0);
    float y = TanH(boost * x);
    int32_t v;
    Float2IntBlock(&y, &v, 1, 0);
    if (width == 1) {
        // The 8-bit output byte, (v >> 24) + 128, read back centred.
        const int byte = (v >> 24) + 128;
        // The shift rounds down: v = -1 gives byte 127, hence slot -16777216.
        return (byte - 128) * 16777216;
    }
    // The file keeps the top width bytes of the slot.
    const uint32_t mask = width == 4 ? 0xFFFFFFFFu : ~0u << (8 * (4 - width));
    // Width 2 masks with 0xFFFF0000, so 0x12345678 becomes 0x12340000.
    return static_cast<int32_t>(static_cast<uint32_t>(v) & mask);
}

static float shapedFloat(float x, float boost)
{
    return TanH(boost * x);
}

void expectShapedExactly(const RawSound &in, const RawSound &out, float boost)
{
    // Equal sizes are asserted first because the loops index out by in's positions.
    ASSERT_EQ(out.ints.size(), in.ints.size());
    ASSERT_EQ(out.floats.size(), in.floats.size());
    const int width = widthOf(in.format);
    int wrong = 0;
    for (size_t i = 0; i < in.ints.size() && wrong < 5; ++i) {
        const int32_t expected = shapedSlot(in.ints[i], boost, width);
        if (out.ints[i] != expected) {
            ADD_FAILURE() << "sample " << i << ": input slot " << in.ints[i] << ", output "
                          << out.ints[i] << ", expected " << expected;
            ++wrong;
        }
    }
    for (size_t i = 0; i < in.floats.size() && wrong < 5; ++i) {
        const float expected = shapedFloat(in.floats[i], boost);
        // Comparing bits tells -0 from 0 and lets identical NaNs match.
        if (std::bit_cast<uint32_t>(out.floats[i]) != std::bit_cast<uint32_t>(expected)) {
            ADD_FAILURE() << "sample " << i << ": input " << in.floats[i] << ", output "
                          << out.floats[i] << ", expected " << expected;
            ++wrong;
        }
    }
}

void expectShapedNear(const RawSound &in, const RawSound &out, float boost, double tolerance)
{
    ASSERT_EQ(out.ints.size() + out.floats.size(), in.ints.size() + in.floats.size());
    const int width = widthOf(in.format);
    int wrong = 0;
    for (size_t i = 0; i < in.ints.size() + in.floats.size() && wrong < 5; ++i) {
        // Dividing by 2^31 puts slots on the floats' scale, so in and out may differ in kind.
        const double expected = in.floats.empty()
                                    ? shapedSlot(in.ints[i], boost, width) / 2147483648.0
                                    : shapedFloat(in.floats[i], boost);
        const double got = out.floats.empty() ? out.ints[i] / 2147483648.0 : out.floats[i];
        // The negated test makes a NaN fail.
        if (!(std::fabs(got - expected) <= tolerance)) {
            ADD_FAILURE() << "sample " << i << ": output " << got << ", expected " << expected;
            ++wrong;
        }
    }
}

}  // namespace installtest
