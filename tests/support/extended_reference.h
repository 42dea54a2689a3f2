// extended_reference.h - the math exports as the plain extended-precision
// evaluations that define them, without the library's quick paths.
//
// The float functions are the exports' code as it stood before the quick
// paths, kept out of line as there: under a rounding mode other than to
// nearest the compiler's freedom in placing the final rounding shows (dB1
// rounds the power and then negates it), and the copies here make the same
// choices as the library's own. The Value functions give each result before
// its final rounding, to tell how close a case lies to a rounding boundary.
// Kept apart from the library so that its checks compare the library against
// the definition itself.
#pragma once

#include <cmath>

namespace extended_reference {

[[gnu::noinline]] inline float dB(float Amplitude)
{
    if (Amplitude == 0.0f)
        return -256.0f;
    return static_cast<float>(20.0L * std::log10(std::fabs(static_cast<long double>(Amplitude))));
}

[[gnu::noinline]] inline float dB1(float Level)
{
    const long double power = std::pow(10.0L, static_cast<long double>(Level) / 20.0L);
    return static_cast<float>(-power);
}

[[gnu::noinline]] inline float TanH(float x)
{
    long double t = 2.0L * static_cast<long double>(x);
    t = std::exp(t);
    t = t + 1.0L;
    t = 2.0L / t;
    return static_cast<float>(1.0L - t);
}

[[gnu::noinline]] inline float ArTanH(float x)
{
    const long double v = static_cast<long double>(x);
    const long double q = (1.0L + v) / (1.0L - v);
    return static_cast<float>(0.5L * std::log(q));
}

inline long double dBValue(float Amplitude)
{
    if (Amplitude == 0.0f)
        return -256.0L;
    return 20.0L * std::log10(std::fabs(static_cast<long double>(Amplitude)));
}

inline long double dB1Value(float Level)
{
    return -std::pow(10.0L, static_cast<long double>(Level) / 20.0L);
}

inline long double TanHValue(float x)
{
    return 1.0L - 2.0L / (std::exp(2.0L * static_cast<long double>(x)) + 1.0L);
}

inline long double ArTanHValue(float x)
{
    const long double v = static_cast<long double>(x);
    return 0.5L * std::log((1.0L + v) / (1.0L - v));
}

} // namespace extended_reference
