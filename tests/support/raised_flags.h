// raised_flags.h - the floating-point exception flags a call raises, the set
// fetestexcept(FE_ALL_EXCEPT) reports, for the checks of the math exports
// against the extended evaluations that define them.
//
// On Windows through _clearfp and _statusfp, which read the same x87 and SSE
// status words: MinGW's feclearexcept and fetestexcept run cpuid on every
// call to learn whether there is SSE, microseconds under Wine. MinGW's
// FE_ALL_EXCEPT holds the x87 denormal-operand flag besides the five of IEEE
// 754, and so does the set here.
#pragma once

#include <bit>
#include <cfenv>
#include <cstdint>
#include <string>

#if defined(_WIN32)
#include <float.h>
#endif

namespace raised_flags {

inline void clear()
{
#if defined(_WIN32)
    _clearfp();
#if defined(__x86_64__)
    // On x64 _clearfp and _statusfp are SSE's only; the x87 unit's flags,
    // which the extended evaluations raise, are cleared and read here.
    __asm__ volatile("fnclex");
#endif
#else
    std::feclearexcept(FE_ALL_EXCEPT);
#endif
}

inline int raised()
{
#if defined(_WIN32)
    // _statusfp's bits are those of the exception masks.
    unsigned status = _statusfp();
#if defined(__x86_64__)
    uint16_t x87;
    __asm__ volatile("fnstsw %0" : "=m"(x87));
    const struct {
        uint16_t x87;
        unsigned status;
    } kX87[] = {{0x01, _EM_INVALID}, {0x02, _EM_DENORMAL}, {0x04, _EM_ZERODIVIDE},
                {0x08, _EM_OVERFLOW}, {0x10, _EM_UNDERFLOW}, {0x20, _EM_INEXACT}};
    for (const auto &f : kX87)
        if (x87 & f.x87)
            status |= f.status;
#endif
    const struct {
        unsigned status;
        int flag;
    } kFlags[] = {
        {_EM_INVALID, FE_INVALID},     {_EM_ZERODIVIDE, FE_DIVBYZERO}, {_EM_OVERFLOW, FE_OVERFLOW},
        {_EM_UNDERFLOW, FE_UNDERFLOW}, {_EM_INEXACT, FE_INEXACT},
#if defined(FE_DENORMAL)
        {_EM_DENORMAL, FE_DENORMAL},
#endif
    };
    int flags = 0;
    for (const auto &f : kFlags)
        if (status & f.status)
            flags |= f.flag;
    return flags & FE_ALL_EXCEPT;
#else
    return std::fetestexcept(FE_ALL_EXCEPT);
#endif
}

// What one call gives: the result's bits and the flags raised from none.
struct Outcome {
    uint32_t bits;
    int flags;
    bool operator==(const Outcome &) const = default;
};

template <class F>
Outcome outcome(F &&f, float x)
{
    clear();
    // Stored as a caller stores it, before the flags are read: on x87 the
    // store is where a result wider than float would be rounded.
    volatile float y = f(x);
    const int flags = raised();
    return {std::bit_cast<uint32_t>(static_cast<float>(y)), flags};
}

inline std::string names(int flags)
{
    const struct {
        int flag;
        const char *name;
    } kNames[] = {
        {FE_INVALID, "invalid"},     {FE_DIVBYZERO, "divbyzero"}, {FE_OVERFLOW, "overflow"},
        {FE_UNDERFLOW, "underflow"}, {FE_INEXACT, "inexact"},
#if defined(FE_DENORMAL)
        {FE_DENORMAL, "denormal"},
#endif
    };
    std::string out;
    for (const auto &n : kNames)
        if (flags & n.flag)
            out += out.empty() ? n.name : std::string("|") + n.name;
    return out.empty() ? "none" : out;
}

} // namespace raised_flags
