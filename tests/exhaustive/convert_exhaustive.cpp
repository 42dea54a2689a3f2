// convert_exhaustive - every one of the 2^32 inputs of Float2IntBlock and
// Int2FloatBlock, through the export and through each form of their loops
// this CPU runs (convert_paths.h: plain, SSE2, AVX2), against the plain
// conversions they must equal bit for bit:
// - Float2IntBlock: x * 2^31 truncated towards zero, saturated at the slot
//   range, 0 for NaN; the flags exactly inexact when some input in range has
//   a fraction in its product, and none otherwise: never invalid or
//   overflow, whatever the input (besides, where the C library reports it,
//   as MinGW's does, the denormal-operand flag exactly when some input is
//   denormal);
// - Int2FloatBlock: v / 2^31 rounded to nearest; the flags exactly inexact
//   when some input has more significant bits than a float holds.
// Blocks of odd length and offset, so that every wide step and every tail
// sees every input, and every input once more as a block of one; the flags
// of each block and of its inputs one by one. On all cores; seconds a form.
#include "Plenvox.h"
#include "conversion_forms.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cfenv>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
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

uint32_t slotOf(uint32_t bits)
{
    return static_cast<uint32_t>(plainSlot(std::bit_cast<float>(bits)));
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

// The flags x * 2^31 raises: inexact where it has a fraction, and the
// denormal-operand flag for a denormal x where fetestexcept reports that flag.
int slotFlags(uint32_t bits)
{
    int flags = hasFraction(bits) ? FE_INEXACT : 0;
#if defined(FE_DENORMAL)
    if ((bits & 0x7F800000u) == 0 && (bits & 0x7FFFFFu) != 0)
        flags |= FE_DENORMAL;
#endif
    return flags;
}

// v / 2^31 exact in a double, rounded once to a float.
uint32_t sampleOf(uint32_t bits)
{
    const double v = static_cast<int32_t>(bits);
    return std::bit_cast<uint32_t>(static_cast<float>(v * 0x1p-31));
}

// Inexact where |v| spans more than a float's 24 significant bits.
int sampleFlags(uint32_t bits)
{
    const uint32_t magnitude = static_cast<int32_t>(bits) < 0 ? 0u - bits : bits;
    return magnitude != 0 &&
                   32 - std::countl_zero(magnitude) - std::countr_zero(magnitude) > 24
               ? FE_INEXACT
               : 0;
}

constexpr uint64_t kInputs = uint64_t{1} << 32;
constexpr uint32_t kBlock = (1u << 16) + 3;   // a multiple of no step's width

template <class In, class Out>
using Conversion = void (*)(const In *src, Out *dest, size_t count);

// Every input through convert, in blocks and one by one; false on any
// difference in the bits or the flags.
template <class In, class Out>
bool exhaust(const char *function, const std::string &form, Conversion<In, Out> convert,
             uint32_t (*expected)(uint32_t), int (*flagsOf)(uint32_t))
{
    static_assert(sizeof(In) == 4 && sizeof(Out) == 4);
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::atomic<uint64_t> next{0}, differences{0}, flagDifferences{0};
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            std::vector<In> in(kBlock + 1);
            std::vector<Out> out(kBlock + 1), single(kBlock + 1);
            for (;;) {
                const uint64_t first = next.fetch_add(kBlock);
                if (first >= kInputs)
                    return;
                const auto n =
                    static_cast<uint32_t>(std::min<uint64_t>(kBlock, kInputs - first));
                // Starting one item in, so that the block is not aligned.
                int expectedFlags = 0;
                for (uint32_t i = 0; i < n; ++i) {
                    const uint32_t b = static_cast<uint32_t>(first + i);
                    // Copied, not bit_cast: a float value may go through
                    // the x87 unit of a 32-bit build, which quiets a
                    // signalling NaN.
                    std::memcpy(&in[i + 1], &b, 4);
                    expectedFlags |= flagsOf(b);
                }
                std::feclearexcept(FE_ALL_EXCEPT);
                convert(in.data() + 1, out.data() + 1, n);
                const int blockFlags = std::fetestexcept(FE_ALL_EXCEPT);
                std::feclearexcept(FE_ALL_EXCEPT);
                for (uint32_t i = 0; i < n; ++i)
                    convert(&in[i + 1], &single[i + 1], 1);
                const int singleFlags = std::fetestexcept(FE_ALL_EXCEPT);
                if ((blockFlags != expectedFlags || singleFlags != expectedFlags) &&
                    flagDifferences.fetch_add(1) < 10)
                    std::fprintf(stderr, "%s, %s: inputs %08" PRIx64 " to %08" PRIx64
                                 " raise flags %#x as a block and %#x one by one, not %#x\n",
                                 function, form.c_str(), first, first + n - 1,
                                 static_cast<unsigned>(blockFlags),
                                 static_cast<unsigned>(singleFlags),
                                 static_cast<unsigned>(expectedFlags));
                for (uint32_t i = 0; i < n; ++i) {
                    const uint32_t b = static_cast<uint32_t>(first + i);
                    const uint32_t want = expected(b);
                    const uint32_t inBlock = std::bit_cast<uint32_t>(out[i + 1]);
                    const uint32_t alone = std::bit_cast<uint32_t>(single[i + 1]);
                    if ((inBlock != want || alone != want) && differences.fetch_add(1) < 10)
                        std::fprintf(stderr, "%s, %s: input %08" PRIx32 " gives %08" PRIx32
                                     " in a block and %08" PRIx32 " alone, not %08" PRIx32 "\n",
                                     function, form.c_str(), b, inBlock, alone, want);
                }
            }
        });
    }
    for (std::thread &w : workers)
        w.join();
    std::printf("%s, %s: %" PRIu64 " inputs, %" PRIu64 " differences, %" PRIu64
                " blocks with other flags\n",
                function, form.c_str(), kInputs, differences.load(), flagDifferences.load());
    std::fflush(stdout);
    return differences.load() == 0 && flagDifferences.load() == 0;
}

} // namespace

int main()
{
    const std::vector<testsupport::ConversionForm> forms = testsupport::conversionForms();
    bool ok = true;
    for (const testsupport::ConversionForm &f : forms)
        ok = exhaust("Float2IntBlock", f.name, f.float2Int, slotOf, slotFlags) && ok;
    for (const testsupport::ConversionForm &f : forms)
        ok = exhaust("Int2FloatBlock", f.name, f.int2Float, sampleOf, sampleFlags) && ok;
    return ok ? 0 : 1;
}
