// convert_exhaustive - every one of the 2^32 float inputs through
// Float2IntBlock against the plain conversion it must equal bit for bit:
// x * 2^31 truncated towards zero, saturated at the slot range, 0 for NaN.
// Blocks of odd length and offset, so that both the four-at-a-time loop and
// its tail see every input, and every input once more as a block of one.
// The flags of each block, and of its inputs one by one, must be exactly
// inexact when some input in range has a fraction in its product, and none
// otherwise: never invalid or overflow, whatever the input. On all cores; a
// few seconds.
#include "Plenvox.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cfenv>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

int32_t plainSlot(float x)
{
    const float scale = 2147483648.0f;
    const float p = x * scale;
    if (p != p)
        return 0;
    if (p >= scale)
        return INT32_MAX;
    if (p <= -scale)
        return INT32_MIN;
    return static_cast<int32_t>(p);
}

// Whether x * 2^31 is inside the range and not a whole number: the lowest bit
// set of the significand weighs 2^(max(exponent, 1) - 150 + its place), which
// must be below 2^-31. From the bits, so that no float operation touches the
// flags.
bool hasFraction(uint32_t bits)
{
    const uint32_t magnitude = bits & 0x7FFFFFFFu;
    if (magnitude == 0 || magnitude >= std::bit_cast<uint32_t>(1.0f))
        return false;
    const uint32_t exponent = magnitude >> 23;
    const uint32_t significand = (magnitude & 0x7FFFFFu) | (exponent != 0 ? 0x800000u : 0u);
    return std::max(exponent, 1u) + static_cast<uint32_t>(std::countr_zero(significand)) < 119;
}

constexpr uint64_t kInputs = uint64_t{1} << 32;
constexpr uint32_t kBlock = (1u << 16) + 3;   // not a multiple of four

} // namespace

int main()
{
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::atomic<uint64_t> next{0}, differences{0}, flagDifferences{0};
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            std::vector<float> in(kBlock + 1);
            std::vector<int32_t> out(kBlock + 1), single(kBlock + 1);
            for (;;) {
                const uint64_t first = next.fetch_add(kBlock);
                if (first >= kInputs)
                    return;
                const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(kBlock, kInputs - first));
                // Starting one float in, so that the block is not aligned.
                bool fraction = false;
                for (uint32_t i = 0; i < n; ++i) {
                    const uint32_t b = static_cast<uint32_t>(first + i);
                    std::memcpy(&in[i + 1], &b, 4);
                    fraction = fraction || hasFraction(b);
                }
                const int expectedFlags = fraction ? FE_INEXACT : 0;
                std::feclearexcept(FE_ALL_EXCEPT);
                Float2IntBlock(in.data() + 1, out.data() + 1, n, 0);
                const int blockFlags = std::fetestexcept(FE_ALL_EXCEPT);
                std::feclearexcept(FE_ALL_EXCEPT);
                for (uint32_t i = 0; i < n; ++i)
                    Float2IntBlock(&in[i + 1], &single[i + 1], 1, 0);
                const int singleFlags = std::fetestexcept(FE_ALL_EXCEPT);
                if ((blockFlags != expectedFlags || singleFlags != expectedFlags) &&
                    flagDifferences.fetch_add(1) < 10)
                    std::fprintf(stderr, "Float2IntBlock: inputs %08" PRIx64 " to %08" PRIx64
                                 " raise flags %#x as a block and %#x one by one, not %#x\n",
                                 first, first + n - 1, static_cast<unsigned>(blockFlags),
                                 static_cast<unsigned>(singleFlags),
                                 static_cast<unsigned>(expectedFlags));
                for (uint32_t i = 0; i < n; ++i) {
                    const int32_t plain = plainSlot(in[i + 1]);
                    if ((out[i + 1] != plain || single[i + 1] != plain) &&
                        differences.fetch_add(1) < 10) {
                        uint32_t b;
                        std::memcpy(&b, &in[i + 1], 4);
                        std::fprintf(stderr, "Float2IntBlock: input %08" PRIx32 " gives %" PRId32
                                     " in a block and %" PRId32 " alone, not %" PRId32 "\n", b,
                                     out[i + 1], single[i + 1], plain);
                    }
                }
            }
        });
    }
    for (std::thread &w : workers)
        w.join();
    std::printf("Float2IntBlock: %" PRIu64 " inputs, %" PRIu64 " differences, %" PRIu64
                " blocks with other flags\n",
                kInputs, differences.load(), flagDifferences.load());
    return differences.load() == 0 && flagDifferences.load() == 0 ? 0 : 1;
}
