// slot_edges.h - samples at and beyond the ends of the slot range, each placed
// at every position of blocks of 1 to 40 among samples inside the range or
// saturated ones, so that Float2IntBlock's sixteen- and four-at-a-time steps
// and its tail each see it in every lane. With the values the blocks convert
// to and the flags converting them raises: inexact where a product inside
// the range has a fraction, nothing else.
#pragma once

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace testsupport {

// As bits, so that a signalling NaN reaches the conversion as it is.
struct EdgeSample {
    uint32_t bits;
    int32_t slot;
};

inline const EdgeSample kEdgeSamples[] = {
    {std::bit_cast<uint32_t>(1.0f), INT32_MAX},
    {std::bit_cast<uint32_t>(-1.0f), INT32_MIN},
    {0xBF800001u, INT32_MIN},   // the float just below -1.0
    {std::bit_cast<uint32_t>(1e20f), INT32_MAX},
    {std::bit_cast<uint32_t>(-1e20f), INT32_MIN},
    {0x7F7FFFFFu, INT32_MAX},   // the largest float
    {0x7F800000u, INT32_MAX},   // +inf
    {0xFF800000u, INT32_MIN},   // -inf
    {0x7FC00000u, 0},           // quiet NaN
    {0xFFC00000u, 0},           // quiet NaN, sign set
    {0x7FA00000u, 0},           // signalling NaN
    {0xFF800001u, 0},           // signalling NaN, sign set
};

struct AroundSample {
    float sample;
    int32_t slot;
    bool fraction;   // the product has one: converting it raises inexact
};

inline const AroundSample kInsideSamples[] = {
    {0.5f, 1073741824, false},
    {-0.25f, -536870912, false},
    {0x1.fffffep-1f, 2147483520, false},   // the float just below 1.0
    {0x1.8p-31f, 1, true},
    {-0.0f, 0, false},
    {0x1234 / 32768.0f, 0x12340000, false},
    {-0x1p-40f, 0, true},
    {std::numeric_limits<float>::denorm_min(), 0, true},
};

inline const AroundSample kSaturatedSamples[] = {
    {1.5f, INT32_MAX, false},
    {-2.0f, INT32_MIN, false},
    {1e30f, INT32_MAX, false},
    {-std::numeric_limits<float>::max(), INT32_MIN, false},
    {-1.0f, INT32_MIN, false},
    {4294967296.0f, INT32_MAX, false},
    {-0x1.000002p+0f, INT32_MIN, false},
};

struct EdgeBlock {
    std::string what;
    std::vector<float> samples;
    std::vector<int32_t> slots;
    int flags;
};

inline std::vector<EdgeBlock> slotEdgeBlocks()
{
    std::vector<EdgeBlock> all;
    const auto add = [&](const auto &around, const char *name) {
        for (const EdgeSample &e : kEdgeSamples)
            for (uint32_t n = 1; n <= 40; ++n)
                for (uint32_t at = 0; at < n; ++at) {
                    char what[64];
                    std::snprintf(what, sizeof what, "%08x at %u of %u, among %s", e.bits, at, n,
                                  name);
                    EdgeBlock b{what, std::vector<float>(n), std::vector<int32_t>(n), 0};
                    for (uint32_t i = 0; i < n; ++i) {
                        const AroundSample &s = around[i % std::size(around)];
                        b.samples[i] = s.sample;
                        b.slots[i] = s.slot;
                        if (i != at && s.fraction)
                            b.flags = FE_INEXACT;
                    }
                    // Copied, not bit_cast: a float value may go through
                    // the x87 unit of a 32-bit build, which quiets a
                    // signalling NaN.
                    std::memcpy(&b.samples[at], &e.bits, 4);
                    b.slots[at] = e.slot;
                    all.push_back(std::move(b));
                }
    };
    add(kInsideSamples, "inside");
    add(kSaturatedSamples, "saturated");
    return all;
}

} // namespace testsupport
