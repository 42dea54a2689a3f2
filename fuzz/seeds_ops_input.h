// seeds_ops_input.h - inputs of fuzz_ops written the way ops_input.h reads
// them (the language is in ops.h), for make_seeds.
#pragma once

#include "ops.h"
#include "seeds.h"

#include <cstdint>

namespace seeds {

// An input of fuzz_ops, built up operation by operation (ops.h).
class OpsInput {
public:
    OpsInput(FileKind kind, uint16_t limit, const Bytes &content)
    {
        b_.raw({static_cast<uint8_t>(kind)}).u16(limit).u16(static_cast<uint16_t>(content.size()));
        b_.raw(content);
    }
    OpsInput &u8(uint8_t v) { b_.raw({v}); return *this; }
    OpsInput &u16(uint16_t v) { b_.u16(v); return *this; }
    OpsInput &u32(uint32_t v) { b_.u32(v); return *this; }
    OpsInput &op(Op o) { return u8(static_cast<uint8_t>(o)); }
    // A count of class 2 (16 bits) or a huge one (class 4, 2^32 - 1 - down).
    OpsInput &count(uint16_t n) { return u8(2).u16(n); }
    OpsInput &huge(uint8_t down) { return u8(4).u8(down); }
    OpsInput &schedule(const Bytes &fates = {})
    {
        u8(static_cast<uint8_t>(fates.size()));
        b_.raw(fates);
        return *this;
    }
    OpsInput &format(uint8_t fmtSize, uint8_t tag, uint8_t channels, uint8_t align, uint8_t bits)
    {
        return op(Op::SetFormat).u8(fmtSize).u8(tag).u8(channels).u8(align).u8(bits);
    }
    const Bytes &bytes() const { return b_.bytes(); }

private:
    ByteBuilder b_;
};

// Fates of faultfile.h: pass, short (keep 1 to 16 bytes, or sixteenths), EINTR,
// a failed write (index into its codes), a write that takes nothing.
constexpr uint8_t kPass = 0, kInterrupt = 5, kNothing = 7;
constexpr uint8_t keep(unsigned bytes) { return static_cast<uint8_t>((bytes - 1) << 3 | 4); }
constexpr uint8_t keepPart(unsigned seventeenths) { return static_cast<uint8_t>((15 + seventeenths) << 3 | 4); }
constexpr uint8_t failWith(unsigned index) { return static_cast<uint8_t>(index << 3 | 6); }
enum { kEIO, kENOSPC, kEDQUOT, kEPIPE, kEFBIG };

} // namespace seeds
