// Uses the installed headers from C++ and calls into the installed library.
#include <Plenvox.h>

#include <cmath>
#include <cstdio>
#include <cstring>

// A consumer that packs the record differently from the library would read its fields at the wrong
// offsets, so a lost packing setting stops the build here.
static_assert(sizeof(WaveHeader) == 46, "WaveHeader is the packed 46-byte record");

int main()
{
    uint16_t version = 0;
    const char *text = GetEngineVersion(&version);
    if (version != 0x0050 || std::strstr(text, "Version 0.50") == nullptr) {
        std::printf("unexpected version %04x \"%s\"\n", version, text);
        return 1;
    }

    const float input[] = {0.25f, -0.5f, 2.0f};
    float block[] = {0.25f, -0.5f, 2.0f};
    SampleFunction shape = TanH;
    // The block is shaped in place, which is why input keeps a second copy for the expected
    // values.
    ProcessSampleBlock(block, 3, &shape);
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(block[i] - std::tanh(input[i])) > 1e-6f) {
            std::printf("TanH(%g) gave %g\n", input[i], block[i]);
            return 1;
        }
    }

    float low, high;
    GetValueRange(block, 3, &low, &high);
    // TanH keeps the order of its inputs, so -0.5 stays lowest and 2.0 highest. Exact comparison
    // works because the range must be values taken from the block.
    if (low != block[1] || high != block[2]) {
        std::printf("range %g .. %g\n", low, high);
        return 1;
    }
    std::printf("%s\n", text);
    return 0;
}
