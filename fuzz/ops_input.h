// ops_input.h - how fuzz_ops takes its input apart (the language is in
// ops.h): bytes and words in input order, counts, fault schedules, and the
// words a seed stands for.
#pragma once

#include "faultfile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace opsfuzz {

constexpr uint32_t kMaxCount = 1u << 14;      // ordinary counts stay below

// Missing bytes read as zero.
class Input {
public:
    Input(const uint8_t *data, size_t size) : p_(data), n_(size) {}
    bool empty() const { return n_ == 0; }
    uint8_t u8()
    {
        if (n_ == 0)
            return 0;
        --n_;
        return *p_++;
    }
    // Little-endian; the statements fix the order in which bytes are taken.
    uint16_t u16()
    {
        const unsigned low = u8();
        return static_cast<uint16_t>(low | unsigned{u8()} << 8);
    }
    uint32_t u32()
    {
        const uint32_t low = u16();
        return low | uint32_t{u16()} << 16;
    }
    // Up to size bytes, as a pointer into the input.
    const uint8_t *bytes(size_t *size)
    {
        *size = std::min(*size, n_);
        const uint8_t *p = p_;
        p_ += *size;
        n_ -= *size;
        return p;
    }

private:
    const uint8_t *p_;
    size_t n_;
};

// A `count` (ops.h); *huge tells the classes 3 and 4.
inline uint32_t readCount(Input &in, bool *huge)
{
    const uint8_t cls = in.u8() % 5;
    *huge = cls >= 3;
    switch (cls) {
    case 0: return 0;
    case 1: return in.u8();
    case 2: return in.u16() % kMaxCount;
    case 3: return in.u32() | (1u << 30);
    default: return UINT32_MAX - in.u8();
    }
}

// The fault schedule that ends a file operation, in force from here on.
inline void readSchedule(Input &in)
{
    size_t n = in.u8();
    const uint8_t *bytes = in.bytes(&n);
    faults::setSchedule(bytes, n);
    faults::resetTallies();
}

// The words of the caller's blocks and files, from a seed of the input.
inline uint32_t nextRandom(uint32_t &x)
{
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

} // namespace opsfuzz
