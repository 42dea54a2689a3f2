// x87_precision.h - the x87 unit's precision control, 64 or 53 bits of
// significand, in the calling thread: set for good, or set to 53 bits, as
// Windows starts a thread, for a scope. For x86 builds only.
#pragma once

#include <cstdint>

namespace testsupport {

inline uint16_t x87ControlWord()
{
    uint16_t control;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    return control;
}

inline void setX87ControlWord(uint16_t control)
{
    __asm__ volatile("fldcw %0" : : "m"(control));
}

// Precision control is bits 8 and 9 of the control word: 0b11 for 64 bits,
// 0b10 for 53.
inline void setX87Precision(int bits)
{
    const uint16_t others = static_cast<uint16_t>(x87ControlWord() & ~0x0300u);
    setX87ControlWord(static_cast<uint16_t>(others | (bits == 53 ? 0x0200u : 0x0300u)));
}

// 53 bits for a scope; the caller's control word back after it.
class X87Precision53 {
public:
    X87Precision53() : saved_(x87ControlWord()) { setX87Precision(53); }
    ~X87Precision53() { setX87ControlWord(saved_); }
    X87Precision53(const X87Precision53 &) = delete;
    X87Precision53 &operator=(const X87Precision53 &) = delete;

private:
    const uint16_t saved_;
};

} // namespace testsupport
