// slot.h - where an item's stored bytes sit in a 32-bit integer slot, as an
// independent reference for the write and block transfer targets.
#pragma once

#include <cstdint>

#include "WaveObj.h"

// Low-order slot bytes below the stored bytes.
inline unsigned slotOffset(const WaveHeader &h)
{
    if (h.wBitsPerSample <= 16)
        return 2;
    if (h.wBitsPerSample <= 24)
        return 1;
    return 0;
}

// Whether the integer transfers move items of this header at all.
inline bool itemsFit(const WaveHeader &h)
{
    return h.nBlockAlign != 0 && h.nBlockAlign <= 4 - slotOffset(h);
}

// The slot that reading the item bytes gives.
inline int32_t slotFromBytes(const uint8_t *bytes, const WaveHeader &h)
{
    uint32_t v = 0;
    for (unsigned i = 0; i < h.nBlockAlign; ++i)
        v |= static_cast<uint32_t>(bytes[i]) << (8 * (slotOffset(h) + i));
    return static_cast<int32_t>(v);
}

// The mask of the lowest stored byte: the bits below wBitsPerSample cleared.
// Above 32 bits the shift is negative and, taken as a byte, wider than the
// byte, so only whole-byte widths keep any bit.
inline uint8_t lowByteMask(const WaveHeader &h)
{
    const int shift = (32 - static_cast<int>(h.wBitsPerSample)) % 8;
    return shift < 0 ? 0 : static_cast<uint8_t>(0xFFu << shift);
}

// The item bytes that writing the slot gives.
inline void bytesFromSlot(int32_t slot, const WaveHeader &h, uint8_t *bytes)
{
    const uint8_t mask = lowByteMask(h);
    const uint32_t v = static_cast<uint32_t>(slot);
    for (unsigned i = 0; i < h.nBlockAlign; ++i)
        bytes[i] = static_cast<uint8_t>(v >> (8 * (slotOffset(h) + i)));
    if (h.nBlockAlign != 0)
        bytes[0] &= mask;
}
