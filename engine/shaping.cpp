// Shaping functions and block processing.
//
// TanH and ArTanH are defined by their evaluation in long double (the x87
// extended format on x86) with one rounding to float at the end; a quick
// evaluation gives the same float wherever it can prove so (fastpath.h), the
// extended one runs everywhere else.
#include "Plenvox.h"

#include "convert_paths.h"
#include "exp_kernel.h"
#include "fastpath.h"
#include "log_kernel.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// The exports' own code from before the quick evaluations, kept out of line
// as it was: the compiler may round before or after a final negation, alike
// under round to nearest, and the other modes must see what they saw.
[[gnu::noinline]] float tanhExtended(float x)
{
    long double t = 2.0L * static_cast<long double>(x);
    t = std::exp(t);
    t = t + 1.0L;
    t = 2.0L / t;
    return static_cast<float>(1.0L - t);
}

[[gnu::noinline]] float artanhExtended(float x)
{
    const long double v = static_cast<long double>(x);
    const long double q = (1.0L + v) / (1.0L - v);
    return static_cast<float>(0.5L * std::log(q));
}

#if PLENVOX_FAST_MATH
using plenvox::fast::Precision;
using plenvox::fast::Work;

// |x| < 2^-24. The extended result is 1 - 2/(E + 1) with E = e^(2x) rounded
// to 64 bits, and for such x its value hangs on E's last bit: the same steps
// are taken here, with E rounded from the series 1 + t + t^2/2 + t^3/6
// (t = 2x), which is within 2^-86 of e^t. Where 1 + t + t^2/2 + t^3/6 lies
// within 2^-72 of a midpoint of the 64-bit grid around 1 the rounding could
// differ from that of e^t itself: those x are left to the extended path.
//
// Under 53-bit precision every step here and in the extended evaluation is
// rounded to 53 bits, E too: the C libraries' expl adds 1 to the x87 unit's
// 2^f - 1 last, f = t log2(e) formed within 2^-52.5 |t| (two roundings),
// so that sum is within 2^-74 of 1 + p (p's own rounding adds 2^-76), and
// the grid is the 53-bit one.
template <Precision P>
bool tanhTiny(float x, float &result)
{
    const long double t = 2.0L * static_cast<long double>(x);
    const long double p = t + t * t * (0.5L + t * (1.0L / 6));
    const long double e = 1.0L + p;
    // The rounding error of 1 + p, exactly: e - 1 is exact, and so is the
    // difference, a multiple of p's last place below half the grid's.
    const long double d = std::fabs((e - 1.0L) - p);
    // Half the spacing of the grid: 2^-64 above 1, 2^-65 below it (2^-53
    // and 2^-54 under 53-bit precision).
    constexpr long double kHalfAbove = P == Precision::Bits53 ? 0x1p-53L : 0x1p-64L;
    if (std::fabs(d - kHalfAbove) <= 0x1p-72L || std::fabs(d - kHalfAbove / 2) <= 0x1p-72L)
        return false;
    const long double s = e + 1.0L;
    const long double q = 2.0L / s;
    result = static_cast<float>(1.0L - q);
    return true;
}

// tanh x for 2^-24 <= |x| <= 9.5 as m/(m + 2), m = e^(2x) - 1, within
// 2^-48.5 of itself. m = 2^q T e^r - 1 with T = 2^(j/64) = hi + lo (within
// 2^-61 of T) is summed as (2^q hi - 1) + 2^q (lo + hi (e^r - 1)), each
// part within 2^-51.5 of itself; where the parts have opposite signs m is
// at least a third of the larger (k = 64q + j = +-1 is the worst case). r is
// within 2^-52 |r| of t - k ln2/64, and m/(m + 2) adds twice m's relative
// error and two roundings.
template <Precision P>
Work tanhNear(float x)
{
    using namespace plenvox::fast;
    // ln2/64 in two parts, hi with 42 bits: k hi is exact for |k| < 2^11.
    constexpr double kLn2Hi = 0x1.62e42fefa3800p-7;
    constexpr double kLn2Lo = 0x1.ef35793c76730p-51;
    constexpr double kInvLn2 = 0x1.71547652b82fep+6;    // 64/ln2
    const Work t = 2 * Work(x);
    int32_t k;
    const Work kd = roundToInt<P>(t * Work(kInvLn2), k);
    const Work r = (t - kd * Work(kLn2Hi)) - kd * Work(kLn2Lo);
    const TwoPart &f = exp2Fraction(k);
    const Work scale = Work(pow2(k >> 6));
    const Work hi = Work(f.hi);
    const Work m = (scale * hi - 1) + scale * (Work(f.lo) + hi * expm1Near0(r));
    return m / (m + 2);
}

// Beyond 9.5 the result is +-1, and the flags are those of the extended
// steps: inexact, and far out, where e^(2x) leaves the range of long double,
// what the C library's expl raises (bits of |x|, measured over every float).
// Positive x: from kTanhQuotientDenormal on 2/(e^(2x) + 1) is a denormal
// (underflow, of a denormal operand in 1 - 2/(e^(2x) + 1)), from
// kTanhExpOverflow on e^(2x) overflows. Negative x: from kTanhExpDenormal on
// e^(2x) is a denormal or zero. The infinities are exact throughout.
constexpr uint32_t kTanhQuotientDenormal = 0x45B16F53u;   // 5677.91553
constexpr uint32_t kTanhExpOverflow = 0x45B17218u;        // 5678.26172
constexpr uint32_t kTanhExpDenormal = 0x45B16C8Du;        // 5677.56885
#if defined(__MINGW32__)
// MinGW-w64's expl returns infinity and zero beyond its range, raising
// nothing: 1 - 2/(e^(2x) + 1) is exact then.
constexpr bool kExpRaisesBeyondRange = false;
#else
constexpr bool kExpRaisesBeyondRange = true;
#endif

void tanhFarFlags(bool negative, uint32_t ax)
{
    using namespace plenvox::fast;
    if (ax >= 0x7F800000u)
        return;
    if (negative) {
        if (kExpRaisesBeyondRange)
            raiseUnderflowOfDenormal();
    } else if (ax < kTanhQuotientDenormal) {
        raiseInexact();
    } else if (ax < kTanhExpOverflow) {
        raiseUnderflowOfDenormal();
    } else if (kExpRaisesBeyondRange) {
        raiseOverflow();
    }
}

// |x| < 2^-28, near where 1 + x and 1 - x stop being exact in double. The
// extended result is ln(q)/2 for q = (1 + x)/(1 - x) as the extended steps
// give it: those steps are taken here, and ln q = ln(1 + w), w = q - 1
// exactly, by w - w^2/2 + w^3/3, within 2^-80 |w| of it. The bound allows
// 2^-62 of the extended logarithm and 2^-64 of its last rounding.
bool artanhTiny(float x, float &result)
{
    const long double v = static_cast<long double>(x);
    const long double q = (1.0L + v) / (1.0L - v);
    const long double w = q - 1.0L;
    const long double y = 0.5L * (w + w * w * (-0.5L + w * (1.0L / 3)));
    return plenvox::fast::roundsOnce(y, plenvox::fast::magnitude(y) * 0x1p-58L, result);
}

// atanh x for 2^-28 <= |x| < 1 as (ln(1 + x) - ln(1 - x))/2: 1 + x and
// 1 - x are exact, the two logarithms have opposite signs, so the result is
// within 2^-48.9 of itself (the logarithms' 2^-49 and one rounding).
Work artanhNear(float x)
{
    using namespace plenvox::fast;
    const double v = x;
    return Work(0.5) * (logPositive<Work>(1.0 + v) - logPositive<Work>(1.0 - v));
}

// atanh x for |x| < 1 under 53-bit precision, ln(q)/2 of the extended
// evaluation's own q = (1 + x)/(1 - x): its three roundings to 53 bits are
// those of doubles (and of Work's arithmetic on i386), so q is the same
// here, and the C libraries' logl of it is one instruction after a
// subtraction exact for it (measured the same under either precision). The
// result is within 2^-49 of ln(q)/2.
Work artanhOfQuotient(float x)
{
    using namespace plenvox::fast;
    const double v = x;
    const double q = (1.0 + v) / (1.0 - v);
    return Work(0.5) * logPositive<Work>(q);
}
#endif

} // namespace

extern "C" {

// By the formula rather than tanhl: its rounding behaviour is part of the
// contract (1e-25 gives 0, |x| from about 9.011 gives exactly +-1).
PLENVOX_API float PLENVOX_CALL TanH(float x)
{
#if PLENVOX_FAST_MATH
    using namespace plenvox::fast;
    const uint32_t ax = toBits(x) & 0x7FFFFFFFu;
    const Settings settings = ax <= 0x7F800000u ? callerSettings() : Settings::Other;
    if (settings != Settings::Other) {
        float result;
        if (ax < 0x33800000u) {             // |x| < 2^-24
            if (settings == Settings::Default ? tanhTiny<Precision::Bits64>(x, result)
                                              : tanhTiny<Precision::Bits53>(x, result))
                return result;
        } else if (ax <= 0x41180000u) {     // |x| <= 9.5
            if (settings == Settings::Default) {
                // The bound against the extended result R: y's own 2^-48.5
                // and 2^-64 of R's last rounding, relative, and the error of
                // 1 - 2/(E + 1) in extended precision, absolute: E + 1 and
                // the quotient rounded (2^-63 each at most) and E's own error
                // (taken as below 2^-58 |E|, of which half counts), 2^-58.5
                // in all.
                const Work y = tanhNear<Precision::Bits64>(x);
                if (roundsOnce(y, magnitude(y) * Work(0x1p-45) + Work(0x1p-57), result))
                    return result;
            } else {
                // Under 53-bit precision: y's own 2^-48.5, relative, and the
                // error of 2/(E + 1) against 2/(e^(2x) + 1) = 1 - tanh x, at
                // most 2 (the last rounding, of 1 - 2/(E + 1), is the one
                // roundsOnce takes): E + 1 and the quotient rounded (2^-53
                // each) and E's own error, 2^-52.56 of it (f rounded to 53
                // bits, 2^-54 of at most 1, becomes 2^-54.5 of 2^f; 1 + (2^f
                // - 1) rounded, 2^-53; measured 2^-52.64 with MinGW-w64's
                // expl, 2^-53 with glibc's): 2^-50.25 in all, 2^-49 taken.
                const Work y = tanhNear<Precision::Bits53>(x);
                if (roundsOnce(y, magnitude(y) * Work(0x1p-45) + Work(0x1p-49), result))
                    return result;
            }
        } else {
            // From 9.5 on, 2/(e^(2x) + 1) is below 1.2e-8 and the extended
            // result within that of +-1, where it rounds to (the infinities
            // included).
            const bool negative = x < 0.0f;
            if (ax < kTanhExpDenormal)
                raiseInexact();
            else
                tanhFarFlags(negative, ax);
            return negative ? -1.0f : 1.0f;
        }
    }
#endif
    return tanhExtended(x);
}

PLENVOX_API float PLENVOX_CALL ArTanH(float x)
{
#if PLENVOX_FAST_MATH
    using namespace plenvox::fast;
    const uint32_t ax = toBits(x) & 0x7FFFFFFFu;
    const Settings settings = ax < 0x3F800000u ? callerSettings() : Settings::Other;  // |x| < 1
    if (settings == Settings::Default) {
        float result;
        if (ax < 0x31800000u) {             // |x| < 2^-28
            if (artanhTiny(x, result))
                return result;
        } else {
            const Work y = artanhNear(x);
            if (roundsOnce(y, magnitude(y) * Work(0x1p-46) + Work(0x1p-60), result))
                return result;
        }
    } else if (settings == Settings::Precision53) {
        // y's own 2^-49 and less than 2^-60 assumed of logl, relative (0
        // gives 0 exactly, as ln 1 does in the extended evaluation).
        const Work y = artanhOfQuotient(x);
        float result;
        if (roundsOnce(y, magnitude(y) * Work(0x1p-46), result))
            return result;
    }
#endif
    return artanhExtended(x);
}

PLENVOX_API void PLENVOX_CALL GetValueRange(const float *Block, uint32_t Count,
                                            float *MinValue, float *MaxValue)
{
    // Start from the crossed full-scale bounds, not from the first sample.
    // The scans are in convert_paths.cpp, beside the conversions' loops; this
    // runs the widest form the CPU has.
    float lo = 1.0f, hi = -1.0f;
    using namespace plenvox::convert;
#if defined(__SSE2__)
    (hasAvx2() ? valueRangeAvx2 : valueRangeSse2)(Block, Count, &lo, &hi);
#else
    valueRangePlain(Block, Count, &lo, &hi);
#endif
    *MinValue = lo;
    *MaxValue = hi;
}

PLENVOX_API void PLENVOX_CALL ProcessSampleBlock(float *Block, uint32_t Count,
                                                 SampleFunction *Func)
{
    // The caller may change its function variable from inside the function,
    // so the pointer is read again for every sample.
    for (uint32_t i = 0; i < Count; ++i) {
        SampleFunction f = *static_cast<SampleFunction volatile *>(Func);
        Block[i] = f(Block[i]);
    }
}

} // extern "C"
