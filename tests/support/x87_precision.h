// x87_precision.h - the x87 unit's control word for a scope: precision
// control set to 53 bits, as Windows starts a thread, the caller's word
// back after it. For x86 builds only.
#pragma once

#include <cstdint>

namespace testsupport {

class X87Precision53 {
public:
    X87Precision53()
    {
        __asm__ volatile("fnstcw %0" : "=m"(saved_));
        const uint16_t control = static_cast<uint16_t>((saved_ & ~0x0300u) | 0x0200u);
        __asm__ volatile("fldcw %0" : : "m"(control));
    }
    ~X87Precision53() { __asm__ volatile("fldcw %0" : : "m"(saved_)); }
    X87Precision53(const X87Precision53 &) = delete;
    X87Precision53 &operator=(const X87Precision53 &) = delete;

private:
    uint16_t saved_;
};

} // namespace testsupport
