// wavshape_check.h - what the tests of wavshape share: the program, the
// fixture maker, a WAV file's form, and the check of an output against the
// samples of its input.
#pragma once

#include "harness.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace installtest {

// The program under test and the fixture maker, quoted for sh.
extern const std::string Wavshape;
extern const std::string MakeWav;   // python3 make_wav.py

// The fields of a WAV file's header that tell its form: those of the last
// format chunk before the data chunk, and the data chunk's size field.
struct WavForm {
    bool found = false;
    uint16_t code = 0;
    uint32_t fmtSize = 0;
    uint32_t dataSize = 0;
};

WavForm wavForm(const std::filesystem::path &path);

// Every sample of out is what wavshape makes of the sample of in at its
// place, bit for bit: Int2FloatBlock (integers), the product with boost as
// a float, TanH, Float2IntBlock, at the width of in's format (8-bit samples
// through the top byte, 128 the zero). Reports the first few that differ.
void expectShapedExactly(const RawSound &in, const RawSound &out, float boost);

// The same within tolerance, for a reader that went through 32-bit
// integers (sox).
void expectShapedNear(const RawSound &in, const RawSound &out, float boost, double tolerance);

}  // namespace installtest
