/* Compiled as C: the public header must stay usable from plain C. */
#include "Plenvox.h"

#include <stdio.h>
#include <string.h>

/* Calls the public API from C and compares results with known values; a failed check is printed
   and counted, the rest still run, and the count decides the exit status. */
static int failures = 0;

static void check(int ok, const char *what)
{
    if (!ok) {
        printf("FAILED: %s\n", what);
        ++failures;
    }
}

int main(void)
{
    uint16_t version = 0;
    const char *text = GetEngineVersion(&version);
    check(version == 0x0050, "version number");
    check(text && strstr(text, "Version 0.50") != NULL, "version text");

    check(dB(10.0f) == 20.0f, "dB");
    check(dB1(20.0f) == -10.0f, "dB1");
    check(Sign(-2.0f) == -1, "Sign");

    float block[3] = {0.5f, -0.25f, 0.0f};
    SampleFunction shape = TanH;
    /* Works in place, so the range check below sees the shaped values, not the initial ones. */
    ProcessSampleBlock(block, 3, &shape);
    check(block[0] == 0.46211717f, "ProcessSampleBlock with TanH");

    float lo, hi;
    GetValueRange(block, 3, &lo, &hi);
    check(lo == block[1] && hi == block[0], "GetValueRange");

    /* Dividing by 2^31 gives 0.5 and -1.0, both exact in float, so equality is fair and 2^30
       survives the round trip. */
    int32_t slots[2] = {1073741824, INT32_MIN};
    float samples[2];
    Int2FloatBlock(slots, samples, 2, 0);
    Float2IntBlock(samples, slots, 2, 0);
    check(samples[0] == 0.5f && samples[1] == -1.0f && slots[0] == 1073741824,
          "block conversions");
    check(GetFilePointer(PLENVOX_INVALID_HANDLE) == PLENVOX_BAD_POSITION, "file functions");

    /* 46 is no multiple of 4, so padding for the 32-bit fields would make it 48. */
    check(sizeof(WaveHeader) == 46, "WaveHeader is packed");
    check(ChunkIdData == 0x61746164u, "chunk identifiers");

    if (failures)
        return 1;
    printf("1 passed, 0 failed\n");
    return 0;
}
