/* A program as a user of the SDK zip writes it: built against the unpacked
 * headers and an import library only, run beside the unpacked Plenvox.dll.
 * Writes the small WAVE file its argument names, reads it back, prints the
 * library's version text and "ok", and exits with 0 when every call gave what
 * Plenvox.h promises. */
#include "Plenvox.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <stdio.h>
#include <string.h>

static int failures;

static void check(int ok, const char *what)
{
    if (!ok) {
        fprintf(stderr, "sdk_consumer: %s failed\n", what);
        failures++;
    }
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: sdk_consumer FILE.wav\n");
        return 2;
    }
    const char *name = argv[1];

    uint16_t version = 0;
    const char *text = GetEngineVersion(&version);
    check(version == 0x0050 && text != NULL && text[0] != '\0', "GetEngineVersion");

    check(dB(1.0f) == 0.0f && dB(0.0f) == -256.0f, "dB");
    check(TanH(0.0f) == 0.0f && TanH(20.0f) <= 1.0f && TanH(20.0f) > 0.99f, "TanH");
    check(Sign(-2.0f) == -1 && Sign(0.0f) == 0 && Sign(3.0f) == 1, "Sign");

    /* By ordinal, as Plenvox.def numbers the exports: 6 is dB. */
    typedef float(PLENVOX_CALL * LevelFunction)(float);
    LevelFunction dBByOrdinal =
        (LevelFunction)(void (*)(void))GetProcAddress(GetModuleHandleA("Plenvox.dll"),
                                                      MAKEINTRESOURCEA(6));
    check(dBByOrdinal != NULL && dBByOrdinal(0.5f) == dB(0.5f), "dB by ordinal");

    const int32_t samples[4] = {0, 0x40000000, -0x40000000, 0x7FFF0000};
    WaveHeader header;
    memset(&header, 0, sizeof header);
    header.fmtSize = 16;
    header.wFormatTag = 1;
    header.nChannels = 1;
    header.nSamplesPerSec = 8000;
    header.nAvgBytesPerSec = 16000;
    header.nBlockAlign = 2;
    header.wBitsPerSample = 16;

    PlenvoxHandle out = CreateSampleFile(name, 1);
    check(out != PLENVOX_INVALID_HANDLE, "CreateSampleFile");
    check(WriteWaveHeader(out, &header, 4) == 44, "WriteWaveHeader");
    check(WriteIntBlock(out, samples, 4, &header) == 4, "WriteIntBlock");
    check(GetFilePointer(out) == 52, "GetFilePointer");
    check(CloseHandle(out), "CloseHandle of the written file");

    WaveHeader read;
    memset(&read, 0, sizeof read);
    uint32_t count = 0;
    int32_t back[4] = {0};
    PlenvoxHandle in = OpenSampleFile(name);
    check(in != PLENVOX_INVALID_HANDLE, "OpenSampleFile");
    check(ReadWaveHeader(in, &read, &count) == 44 && count == 4, "ReadWaveHeader");
    check(read.nSamplesPerSec == 8000 && read.nBlockAlign == 2, "the header read back");
    check(ReadIntBlock(in, back, 4, &read) == 4, "ReadIntBlock");
    check(memcmp(back, samples, sizeof samples) == 0, "the samples read back");
    check(CloseHandle(in), "CloseHandle of the read file");

    printf("%s\n", text != NULL ? text : "");
    if (failures != 0)
        return 1;
    printf("ok\n");
    return 0;
}
