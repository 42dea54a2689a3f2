// convert_exhaustive - every one of the 2^32 float inputs through
// Float2IntBlock against the plain conversion it must equal bit for bit:
// x * 2^31 truncated towards zero, saturated at the slot range, 0 for NaN.
// Blocks of odd length and offset, so that both the four-at-a-time loop and
// its tail see every input. On all cores; a few seconds.
#include "Plenvox.h"

#include <algorithm>
#include <atomic>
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

constexpr uint64_t kInputs = uint64_t{1} << 32;
constexpr uint32_t kBlock = (1u << 16) + 3;   // not a multiple of four

} // namespace

int main()
{
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::atomic<uint64_t> next{0}, differences{0};
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            std::vector<float> in(kBlock + 1);
            std::vector<int32_t> out(kBlock + 1);
            for (;;) {
                const uint64_t first = next.fetch_add(kBlock);
                if (first >= kInputs)
                    return;
                const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(kBlock, kInputs - first));
                // Starting one float in, so that the block is not aligned.
                for (uint32_t i = 0; i < n; ++i) {
                    const uint32_t b = static_cast<uint32_t>(first + i);
                    std::memcpy(&in[i + 1], &b, 4);
                }
                Float2IntBlock(in.data() + 1, out.data() + 1, n, 0);
                for (uint32_t i = 0; i < n; ++i) {
                    if (out[i + 1] != plainSlot(in[i + 1]) && differences.fetch_add(1) < 10) {
                        uint32_t b;
                        std::memcpy(&b, &in[i + 1], 4);
                        std::fprintf(stderr, "Float2IntBlock: input %08" PRIx32 " gives %" PRId32
                                     ", not %" PRId32 "\n", b, out[i + 1], plainSlot(in[i + 1]));
                    }
                }
            }
        });
    }
    for (std::thread &w : workers)
        w.join();
    std::printf("Float2IntBlock: %" PRIu64 " inputs, %" PRIu64 " differences\n", kInputs,
                differences.load());
    return differences.load() == 0 ? 0 : 1;
}
