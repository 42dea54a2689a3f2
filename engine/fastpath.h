// fastpath.h - what the quick evaluations of the math exports share.
//
// Each math export is defined by one evaluation in x87 extended precision
// (64-bit significand), rounded once to float. The quick evaluations compute
// an approximation y of that extended result R together with a bound on
// |y - R|; when every value within the bound rounds to the same float, that
// float is R's. Otherwise, and whenever the caller's floating-point settings
// are neither the default ones nor those with the x87 unit at 53-bit
// precision (as Windows starts a thread), the export runs the extended
// evaluation itself.
//
// Under 53-bit precision the extended evaluation rounds each of its
// additions, multiplications and divisions to 53 bits (the transcendental
// instructions are not rounded so), and its result R53 to float after that:
// round to float of round to 53 bits, a monotonic function of the exact
// value, which roundsOnce computes exactly on the ends of the bound (SSE2
// doubles round as the x87 unit does then, and on i386 Work's arithmetic is
// itself rounded to 53 bits). The bound holds the quick evaluation's error
// and that of the extended one's own steps under that precision.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace plenvox::fast {

#if defined(__x86_64__)
// SSE2 double: unit roundoff 2^-53.
using Work = double;
#define PLENVOX_FAST_MATH 1
#elif defined(__i386__)
// Without SSE the compiler keeps doubles in x87 registers at its whim; long
// double is what the unit computes in, and its roundoff is below double's,
// so every bound below holds for it too.
using Work = long double;
#define PLENVOX_FAST_MATH 1
#else
#define PLENVOX_FAST_MATH 0
#endif

inline uint32_t toBits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

inline float fromBits(uint32_t u)
{
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

inline uint64_t toBits(double d)
{
    uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

inline double fromBits(uint64_t u)
{
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

#if PLENVOX_FAST_MATH

// The caller's settings as the quick evaluations see them. Default: the x87
// unit at 64-bit precision, round to nearest, every exception masked and, on
// x86-64, SSE rounding to nearest, without flushing of denormals, every
// exception masked. Precision53: the same with the x87 unit at 53-bit
// precision. Under any other settings the extended evaluation follows the
// caller's; the bounds of the quick ones hold only under these two.
enum class Settings { Default, Precision53, Other };

inline Settings callerSettings()
{
    uint16_t control;
    __asm__ volatile("fnstcw %0" : "=m"(control));
#if defined(__x86_64__)
    if ((_mm_getcsr() & 0xFFC0u) != 0x1F80u)
        return Settings::Other;
#endif
    switch (control & 0x0F3Fu) {
    case 0x033Fu: return Settings::Default;
    case 0x023Fu: return Settings::Precision53;
    default: return Settings::Other;
    }
}

// The x87 precision a quick evaluation runs under, for what depends on it:
// on i386 the width Work's sums are rounded to, on both builds the steps of
// the extended evaluation.
enum class Precision { Bits64, Bits53 };

// 2^q for the exponents the exports meet (|q| < 1000), exactly.
inline double pow2(int q)
{
    return fromBits(static_cast<uint64_t>(q + 1023) << 52);
}

// Rounds v to the nearest integer n (v well below 2^31 in magnitude), as a
// value of T and as an int, without touching the rounding mode: adding
// 1.5 * 2^(p-1), p the significand width, leaves n in the low bits.
inline double roundToInt(double v, int32_t &n)
{
    const double shifted = v + 0x1.8p52;
    n = static_cast<int32_t>(static_cast<uint32_t>(toBits(shifted)));
    return shifted - 0x1.8p52;
}

#if defined(__i386__)
inline long double roundToInt(long double v, int32_t &n)
{
    const long double shifted = v + 0x1.8p63L;
    uint64_t significand;
    std::memcpy(&significand, &shifted, sizeof significand);
    n = static_cast<int32_t>(static_cast<uint32_t>(significand));
    return shifted - 0x1.8p63L;
}
#endif

// The same in Work under precision P: at 53 bits the x87 unit rounds the
// shifted sum to 53 bits, as for a double, so the double form serves there
// (the conversion of v, already of 53 bits, is exact).
template <Precision P>
inline Work roundToInt(Work v, int32_t &n)
{
    if constexpr (P == Precision::Bits53)
        return roundToInt(static_cast<double>(v), n);
    else
        return roundToInt(v, n);
}

// The float that every value within err of y rounds to, if there is one.
// err must exceed the true bound by |y| * 2^-51 at least: y - err and
// y + err are rounded themselves before they are rounded to float. Under
// 53-bit precision that first rounding is the extended evaluation's own, to
// 53 bits, and the true bound suffices.
template <class T>
inline bool roundsOnce(T y, T err, float &out)
{
    const uint32_t lo = toBits(static_cast<float>(y - err));
    const uint32_t hi = toBits(static_cast<float>(y + err));
    out = fromBits(lo);
    return lo == hi;
}

template <class T>
inline T magnitude(T v)
{
    return v < 0 ? -v : v;
}

// The flags of the extended evaluation where a quick path knows the result
// without computing it: one operation in Work on a value the compiler cannot
// see (so it neither folds the operation nor drops it). The quick paths run
// under the two settings of callerSettings only, every exception masked: the
// operation sets sticky flags and traps nothing.
#if defined(__x86_64__)
#define PLENVOX_FAST_REGISTER "x"   // an SSE register
#else
#define PLENVOX_FAST_REGISTER "t"   // the top of the x87 stack
#endif

inline Work hidden(Work v)
{
    __asm__("" : "+" PLENVOX_FAST_REGISTER(v));
    return v;
}

inline void keep(Work v)
{
    __asm__ volatile("" : : PLENVOX_FAST_REGISTER(v));
}

// Inexact: 1 + 2^-100 rounds to 1.
inline void raiseInexact()
{
    keep(hidden(1) + Work(0x1p-100));
}

// Overflow and inexact.
inline void raiseOverflow()
{
    const Work big = hidden(std::numeric_limits<Work>::max());
    keep(big * big);
}

// Underflow and inexact, from normal operands.
inline void raiseUnderflow()
{
    const Work small = hidden(std::numeric_limits<Work>::min());
    keep(small * small);
}

// Underflow and inexact, from a denormal operand: the x87 unit flags that
// operand too, which Windows' FE_ALL_EXCEPT holds.
inline void raiseUnderflowOfDenormal()
{
    keep(hidden(std::numeric_limits<Work>::denorm_min()) * Work(0.5));
}

#undef PLENVOX_FAST_REGISTER

#endif // PLENVOX_FAST_MATH

} // namespace plenvox::fast
