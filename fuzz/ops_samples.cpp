// fuzz_ops' operations on samples: the block the input loads or the reads
// leave, shaped (with the caller's own function too), scanned for its range
// and converted to slots and back; and the version.
#include "ops_operations.h"

#include "check.h"
#include "ops_memory.h"
#include "reference.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace opsfuzz {

namespace {

// The caller's shaping function that hands over to another after some
// samples: it logs what it gets and negates it.
struct Handover {
    // Address of the pointer that ProcessSampleBlock was given, so the callback can replace it in
    // the middle of a run.
    SampleFunction *variable = nullptr;
    SampleFunction next = nullptr;
    // Count of logged samples at which the switch happens; 0 never matches, as the log already
    // holds one entry when it is compared.
    size_t at = 0;
    std::vector<float> seen;
};
Handover handover;

float PLENVOX_CALL handOver(float x)
{
    handover.seen.push_back(x);
    // The sample that triggers the switch is still negated: with at = 3, samples 0 to 2 come back
    // negated and next shapes sample 3 onwards.
    if (handover.seen.size() == handover.at)
        *handover.variable = handover.next;
    return -x;
}

} // namespace

void loadSamples(Session &s, Input &in)
{
    // At most 255 samples. The input may hold fewer bytes than asked for: a count of 3 asks for
    // 12, and if 10 are left, two samples load and the odd two bytes are used up.
    size_t size = size_t{in.u8()} * 4;
    const uint8_t *bytes = in.bytes(&size);
    s.samples.resize(size / 4);
    copyBytes(s.samples.data(), bytes, size / 4 * 4);
}

void process(Session &s, Input &in)
{
    static const SampleFunction kFunctions[] = {TanH, ArTanH, dB, dB1};
    const uint8_t function = in.u8();
    const size_t switchAt = in.u8();
    const bool all = in.u8() & 1;
    SampleFunction chosen = kFunctions[function % 4];
    // The three argument bytes are taken before this exit, so the operations that follow start at
    // the same input byte either way.
    if (!all) {
        ProcessSampleBlock(nullptr, 0, nullptr);
        return;
    }
    const std::vector<float> &samples = s.samples;
    const size_t n = samples.size();
    // Bits 0 and 1 pick the function and bit 2 the handover: 6 gives dB, reached through handOver.
    const bool hands = function & 4;
    SampleFunction variable = hands ? handOver : chosen;
    // The global outlives each run, so it is set anew with an empty log; old entries would shift
    // the switch point.
    handover = Handover{&variable, chosen, switchAt, {}};
    Block<float> block(n);
    std::copy(samples.begin(), samples.end(), block.data());
    ProcessSampleBlock(block.data(), static_cast<uint32_t>(n), &variable);
    // The variable is read afresh for every sample.
    const size_t handed = !hands ? 0 : switchAt == 0 ? n : std::min(n, switchAt);
    FUZZ_CHECK(handover.seen.size() == handed);
    for (size_t i = 0; i < n; ++i) {
        const float x = samples[i];
        const float expected = i < handed ? -x : chosen(x);
        // Compared as bits, since NaN never equals itself and -0 would pass for 0.
        FUZZ_CHECK(std::bit_cast<uint32_t>(block.words[i]) == std::bit_cast<uint32_t>(expected));
        if (i < handed)
            FUZZ_CHECK(std::bit_cast<uint32_t>(handover.seen[i]) == std::bit_cast<uint32_t>(x));
    }
    FUZZ_CHECK(block.untouchedFrom(n * 4));
    // Comes last because samples refers to this same vector, which the checks above still need as
    // the unshaped input.
    s.samples.assign(block.data(), block.data() + n);
}

void range(Session &s, Input &in)
{
    const bool all = in.u8() & 1;
    const std::vector<float> &samples = s.samples;
    const size_t n = all ? samples.size() : 0;
    float lo = 0, hi = 0;
    call(s.caller, [&] {
        GetValueRange(n ? samples.data() : nullptr, static_cast<uint32_t>(n), &lo, &hi);
    });
    // The expected range starts at lo = 1 and hi = -1, so a bound still there needs no sample to
    // account for it. Samples 2 and 3 give lo = 1, hi = 3; an empty block gives 1 and -1.
    bool loSeen = lo == 1.0f, hiSeen = hi == -1.0f;
    FUZZ_CHECK(!(lo > 1.0f) && !(hi < -1.0f));
    for (size_t i = 0; i < n; ++i) {
        const float v = samples[i];
        FUZZ_CHECK(std::isnan(v) || (lo <= v && v <= hi));
        // A bound that moved must be the exact bits of some sample.
        loSeen |= std::bit_cast<uint32_t>(v) == std::bit_cast<uint32_t>(lo);
        hiSeen |= std::bit_cast<uint32_t>(v) == std::bit_cast<uint32_t>(hi);
    }
    FUZZ_CHECK(loSeen && hiSeen);
}

// Floats to slots and back, out of place or in place, up to a count.
void convert(Session &s, Input &in)
{
    const uint8_t which = in.u8();
    std::vector<float> &samples = s.samples;
    // Bit 0 selects in place, bit 1 the direction, the rest the count: 23 converts up to five
    // floats to slots in place.
    const size_t n = std::min<size_t>(samples.size(), which >> 2);
    const bool inPlace = which & 1;
    if (which & 2) {
        Block<int32_t> slots(n);
        if (inPlace) {
            // Converting a copy keeps samples intact for the comparison below.
            copyBytes(slots.data(), samples.data(), n * 4);
            call(s.caller, [&] {
                Float2IntBlock(reinterpret_cast<float *>(slots.data()), slots.data(),
                               static_cast<uint32_t>(n), 0xDEADBEEF);
            });
        } else {
            call(s.caller, [&] {
                Float2IntBlock(samples.data(), slots.data(), static_cast<uint32_t>(n), 0);
            });
        }
        for (size_t i = 0; i < n; ++i)
            FUZZ_CHECK(slots.words[i] == expectedSlot(samples[i]));
        FUZZ_CHECK(slots.untouchedFrom(n * 4));
    } else {
        std::vector<int32_t> slots(n);
        // The samples' bits are taken over as integers, not converted by value.
        copyBytes(slots.data(), samples.data(), n * 4);
        Block<float> floats(n);
        if (inPlace) {
            copyBytes(floats.data(), slots.data(), n * 4);
            call(s.caller, [&] {
                Int2FloatBlock(reinterpret_cast<int32_t *>(floats.data()), floats.data(),
                               static_cast<uint32_t>(n), 0xDEADBEEF);
            });
        } else {
            call(s.caller, [&] {
                Int2FloatBlock(slots.data(), floats.data(), static_cast<uint32_t>(n), 0);
            });
        }
        for (size_t i = 0; i < n; ++i)
            FUZZ_CHECK(floats.words[i] == expectedSample(slots[i]));
        FUZZ_CHECK(floats.untouchedFrom(n * 4));
        // Only this direction changes the session's samples, and it also cuts them to n.
        samples.assign(floats.data(), floats.data() + n);
    }
}

void version(Session &s)
{
    // The neighbours show a store wider than 16 bits or beside its target.
    struct {
        uint16_t before = 0xA5A5;
        uint16_t version = 0;
        uint16_t after = 0x5A5A;
    } v;
    const char *text = call(s.caller, [&] { return GetEngineVersion(&v.version); });
    FUZZ_CHECK(v.version == 0x0050 && v.before == 0xA5A5 && v.after == 0x5A5A);
    FUZZ_CHECK(text != nullptr && text[0] != '\0');
    uint16_t again = 0;
    // The same pointer must come back, not merely equal text.
    FUZZ_CHECK(GetEngineVersion(&again) == text && again == 0x0050);
}

} // namespace opsfuzz
