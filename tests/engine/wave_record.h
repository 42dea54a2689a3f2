// wave_record.h - header records for the tests, on every platform.
#pragma once

#include "WaveObj.h"

#include <cstdint>

namespace testsupport {

// A record of the given layout with fmtSize 16, PCM unless tag says else.
inline WaveHeader pcmHeader(uint16_t channels, uint16_t blockAlign, uint16_t bits,
                            uint16_t tag = 1)
{
    WaveHeader h{};
    h.fmtSize = 16;
    h.wFormatTag = tag;
    h.nChannels = channels;
    h.nSamplesPerSec = 8000;
    h.nAvgBytesPerSec = 8000u * blockAlign;
    h.nBlockAlign = blockAlign;
    h.wBitsPerSample = bits;
    return h;
}

} // namespace testsupport
