// exp_kernel.h - e^r - 1 near zero and the table of 2^(j/64), for the quick
// evaluations of TanH and dB1.
//
// e^t = 2^q * 2^(j/64) * e^r with t = (64q + j) ln2/64 + r, |r| <= ln2/128.
#pragma once

#include "fastpath.h"

#if PLENVOX_FAST_MATH

namespace plenvox::fast {

// 2^(j/64) as hi + lo: hi the nearest double, lo the rest.
struct TwoPart {
    double hi;
    double lo;
};

namespace detail {

inline constexpr long double kLn2 = 0.6931471805599453094172321214581765680755L;

// e^a for |a| < 1 by its series, nested from the last term: within a few
// units of the 64th bit, far below what the bounds of the users need.
consteval long double expSeries(long double a)
{
    long double sum = 1.0L;
    for (int n = 30; n >= 1; --n)
        sum = 1.0L + sum * a / n;
    return sum;
}

consteval auto makeExp2Table()
{
    struct Table {
        TwoPart entry[64];
    } t{};
    for (int j = 0; j < 64; ++j) {
        const long double v = expSeries(j * kLn2 / 64);
        t.entry[j].hi = static_cast<double>(v);
        t.entry[j].lo = static_cast<double>(v - t.entry[j].hi);
    }
    return t;
}

inline constexpr auto kExp2Table = makeExp2Table();

} // namespace detail

inline const TwoPart &exp2Fraction(int32_t k)
{
    return detail::kExp2Table.entry[k & 63];
}

// e^r - 1 for |r| <= ln2/128 * 1.01 by its series to r^6/720: the rest is
// below |r|^7/5040 * 1.01 < 2^-57.4 |r|. The evaluation's rounding adds less
// than 2^-52 |r| (|r| < 2^-7, so every term past r carries a relative
// 2^-53 that counts at most |r|/2 of it).
template <class T>
inline T expm1Near0(T r)
{
    const T r2 = r * r;
    const T a = T(0.5) + r * T(1.0 / 6);
    const T b = T(1.0 / 24) + r * T(1.0 / 120) + r2 * T(1.0 / 720);
    return r + r2 * (a + r2 * b);
}

} // namespace plenvox::fast

#endif // PLENVOX_FAST_MATH
