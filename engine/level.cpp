// Level conversion. Each function is defined by its evaluation in long double
// (the x87 extended format on x86) with one rounding to float at the end; a
// quick evaluation in double gives the same float wherever it can prove so
// (fastpath.h), the extended one runs everywhere else.
#include "level.h"

#include "exp_kernel.h"
#include "fastpath.h"
#include "log_kernel.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The exports' own code from before the quick evaluations, kept out of line
// as it was: the compiler may round before or after a final negation, alike
// under round to nearest, and the other modes must see what they saw.
[[gnu::noinline]] float dBExtended(float Amplitude)
{
    return static_cast<float>(20.0L * std::log10(std::fabs(static_cast<long double>(Amplitude))));
}

[[gnu::noinline]] float dB1Extended(float Level)
{
    const long double power = std::pow(10.0L, static_cast<long double>(Level) / 20.0L);
    return static_cast<float>(-power);
}

#if PLENVOX_FAST_MATH
using plenvox::fast::Precision;
using plenvox::fast::Work;

// -10^(Level/20) for 910 dB and less either way, within 2^-52.7 of the
// value the extended evaluation's exponent gives: 2^-52.7 from the table,
// the series and the sums. Under 53-bit precision that exponent is Level/20
// rounded to 53 bits, q, and t moves with it: Level - 20q is exact (Level -
// 16q and the rest, 4q and more, are each within a factor of two of what
// they are subtracted from).
template <Precision P>
Work negativePower(float Level)
{
    using namespace plenvox::fast;
    // log2(10)/20 in two parts, hi with 29 bits: Level * hi is exact.
    constexpr double kHi = 0x1.542a5a1p-3;
    constexpr double kLo = 0x1.70e2d5983a899p-34;
    constexpr double kLn2 = 0x1.62e42fefa39efp-1;
    // 10^(Level/20) = 2^t, t = Level * log2(10)/20 = k/64 + r.
    const Work level = Level;
    const Work t = level * Work(kHi);
    int32_t k;
    const Work kd = roundToInt<P>(t * 64, k);
    Work r = (t - kd * Work(1.0 / 64)) + level * Work(kLo);
    if constexpr (P == Precision::Bits53) {
        const Work q = level / 20;
        const Work rest = (level - 16 * q) - 4 * q;
        r = r - rest * Work(kHi);
    }
    const Work e = expm1Near0(r * Work(kLn2));
    const TwoPart &f = exp2Fraction(k);
    return -(Work(pow2(k >> 6)) * (Work(f.hi) + (Work(f.lo) + Work(f.hi) * e)));
}

// The levels whose power is an exact float, 10^0 to 10^10: the extended
// evaluation raises no inexact flag there, which the quick one would.
bool exactPowerLevel(uint32_t bits)
{
    // Each is an integer of at most six significant bits (or -0).
    if ((bits & 0x3FFFFu) != 0)
        return false;
    switch (bits) {
    case 0x00000000u: case 0x80000000u:                  // 0, -0
    case 0x41A00000u: case 0x42200000u: case 0x42700000u: // 20, 40, 60
    case 0x42A00000u: case 0x42C80000u: case 0x42F00000u: // 80, 100, 120
    case 0x430C0000u: case 0x43200000u: case 0x43340000u: // 140, 160, 180
    case 0x43480000u:                                     // 200
        return true;
    default:
        return false;
    }
}
#endif

} // namespace

extern "C" {

PLENVOX_API int8_t PLENVOX_CALL Sign(float Value)
{
    // By the bits, as a comparison of a NaN raises invalid, which a host may
    // have unmasked: a NaN is neither equal to zero nor above it.
    uint32_t bits;
    std::memcpy(&bits, &Value, sizeof bits);
    const uint32_t magnitude = bits & 0x7FFFFFFFu;
    if (magnitude == 0)     // also -0.0
        return 0;
    return (bits >> 31) == 0 && magnitude <= 0x7F800000u ? 1 : -1;
}

PLENVOX_API float PLENVOX_CALL dB(float Amplitude)
{
    if (Amplitude == 0.0f)
        return -256.0f;
#if PLENVOX_FAST_MATH
    using namespace plenvox::fast;
    // 20/ln10 within 2^-54 of itself.
    constexpr double k20OverLn10 = 0x1.15f2ced384f29p+3;
    // Both settings alike: the C libraries' log10l is one instruction on the
    // x87 unit after a subtraction exact for floats (measured the same under
    // either precision), and under 53-bit precision the product with 20 is
    // rounded as roundsOnce rounds.
    if ((toBits(Amplitude) & 0x7FFFFFFFu) < 0x7F800000u && callerSettings() != Settings::Other) {
        // Error below 2^-48.5 |y| against the extended result: the logarithm's
        // 2^-49, the constant's and the product's rounding, and the extended
        // evaluation's own (2^-64 for its product, less than 2^-60 assumed of
        // its logarithm).
        const Work y = logPositive<Work>(magnitude(static_cast<double>(Amplitude))) * Work(k20OverLn10);
        float result;
        if (roundsOnce(y, magnitude(y) * Work(0x1p-46), result))
            return result;
    }
#endif
    return dBExtended(Amplitude);
}

PLENVOX_API float PLENVOX_CALL dB1(float Level)
{
#if PLENVOX_FAST_MATH
    using namespace plenvox::fast;
    const uint32_t bits = toBits(Level);
    // NaNs go the extended way, before any ordered comparison could raise
    // the invalid flag for them.
    const Settings settings = (bits & 0x7FFFFFFFu) <= 0x7F800000u ? callerSettings() : Settings::Other;
    if (settings != Settings::Other) {
        // From 780 dB on the power is above the float range by far, below
        // -910 dB under half the smallest denormal: the extended evaluation
        // rounds to -infinity and -0 there, overflowing and underflowing
        // (the infinities exactly, without a flag), under either precision.
        if (Level > 780.0f) {
            if (bits != 0x7F800000u)
                raiseOverflow();
            return -std::numeric_limits<float>::infinity();
        }
        if (Level < -910.0f) {
#if defined(__MINGW32__)
            // For some levels from -2^18 to -2^30 dB MinGW-w64's powl meets
            // a denormal on its way, which the x87 unit flags; no rule tells
            // which, so those go the extended way.
            if (bits >= 0xC8800000u && bits < 0xCE800000u)
                return dB1Extended(Level);
#endif
            if (bits != 0xFF800000u)
                raiseUnderflow();
            return -0.0f;
        }
        if (!exactPowerLevel(bits)) {
            float result;
            if (settings == Settings::Default) {
                // Error below 2^-52.3 |y| against the extended result: 2^-52.7
                // of y, the extended evaluation's 2^-57.3 from rounding
                // Level/20 and less than 2^-60 assumed of its power.
                const Work y = negativePower<Precision::Bits64>(Level);
                if (roundsOnce(y, magnitude(y) * Work(0x1p-48), result))
                    return result;
            } else {
                // Under 53-bit precision the C libraries' powl is within
                // 2^-45.5 of the power of its exponent: they form y log2(10)
                // (up to 151) in long double, and its rounding to 53 bits
                // alone moves the power by up to 2^-46 ln2 (measured: 2^-46.4
                // with glibc, 2^-46.5 with MinGW-w64, one level in 4099). So
                // 2^-52.7 of y and 2^-45 of powl, with room.
                const Work y = negativePower<Precision::Bits53>(Level);
                if (roundsOnce(y, magnitude(y) * Work(0x1p-44), result))
                    return result;
            }
        }
    }
#endif
    return dB1Extended(Level);
}

} // extern "C"
