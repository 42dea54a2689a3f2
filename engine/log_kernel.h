// log_kernel.h - the natural logarithm of a positive double, for the quick
// evaluations of dB and ArTanH.
//
// d = 2^k * z with z in [0.709, 1.418); z lies in one of 128 pieces of that
// range, each with a centre c, and ln d = k ln2 + ln c + ln(1 + r) with
// r = (z - c)/c, |r| <= 2^-8.
#pragma once

#include "fastpath.h"

#include <bit>

#if PLENVOX_FAST_MATH

namespace plenvox::fast {

namespace detail {

// z's bits run from kLogBase up to kLogBase + 2^52; piece j holds the
// 2^45 patterns from kLogBase + j 2^45 on. 1.0 lies in the middle of
// piece 74, whose centre is 1 itself: there r = z - 1 exactly, so that the
// logarithm keeps its relative accuracy next to 1.
inline constexpr uint64_t kLogBase = 0x3FF0000000000000u - (uint64_t{1} << 44) - 74 * (uint64_t{1} << 45);

struct LogPiece {
    double c;       // centre of the piece, exactly midway (or 1)
    double invc;    // 1/c rounded
    double logc;    // ln c rounded
};

// ln c = 2 atanh(s), s = (c - 1)/(c + 1), |s| < 0.18: the series to s^41
// leaves less than 2^-70.
consteval long double logSeries(long double c)
{
    const long double s = (c - 1.0L) / (c + 1.0L);
    const long double s2 = s * s;
    long double sum = 0.0L;
    for (int n = 41; n >= 1; n -= 2)
        sum = 1.0L / n + s2 * sum;
    return 2.0L * s * sum;
}

consteval auto makeLogTable()
{
    struct Table {
        LogPiece piece[128];
    } t{};
    for (uint64_t j = 0; j < 128; ++j) {
        const double lo = std::bit_cast<double>(kLogBase + (j << 45));
        const double hi = std::bit_cast<double>(kLogBase + ((j + 1) << 45));
        const double c = (lo <= 1.0 && 1.0 < hi) ? 1.0 : lo + (hi - lo) / 2;
        t.piece[j].c = c;
        t.piece[j].invc = 1.0 / c;
        t.piece[j].logc = static_cast<double>(logSeries(c));
    }
    return t;
}

inline constexpr auto kLogTable = makeLogTable();

} // namespace detail

// ln d for a positive, finite, normal d, with an error below 2^-49 |ln d|:
// r is (z - c)/c within 2^-52 |r| (z - c is exact, z and c being within a
// factor of two); ln(1 + r) by its series to r^7/7, the rest below
// |r|^8/8 * 1.004 < 2^-59 |r|; ln c, k ln2 and each sum within 2^-53 of
// themselves; and where ln c and ln(1 + r), or k ln2 and ln z, have opposite
// signs, the sum is at least a third of the larger term (|ln(1 + r)| is at
// most 0.502 |ln c| off piece 74, |ln z| at most 0.504 |k ln2| for k != 0).
template <class T>
inline T logPositive(double d)
{
    // ln2 in two parts, hi with 42 bits: k hi is exact for |k| < 2^11.
    constexpr double kLn2Hi = 0x1.62e42fefa3800p-1;
    constexpr double kLn2Lo = 0x1.ef35793c76730p-45;

    const uint64_t bits = toBits(d);
    const uint64_t offset = bits - detail::kLogBase;
    const int32_t k = static_cast<int32_t>(static_cast<int64_t>(offset) >> 52);
    const detail::LogPiece &p = detail::kLogTable.piece[(offset >> 45) & 127];
    const double z = fromBits(bits - (offset & 0xFFF0000000000000u));

    const T r = (T(z) - T(p.c)) * T(p.invc);
    const T r2 = r * r;
    const T a = T(-0.5) + r * T(1.0 / 3);
    const T b = T(-0.25) + r * T(0.2);
    const T c = T(-1.0 / 6) + r * T(1.0 / 7);
    const T series = r + r2 * (a + r2 * (b + r2 * c));
    const T kd = T(k);
    return (kd * T(kLn2Hi) + T(p.logc)) + (kd * T(kLn2Lo) + series);
}

} // namespace plenvox::fast

#endif // PLENVOX_FAST_MATH
