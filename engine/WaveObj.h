/* WaveObj.h - the wave header record, chunk identifiers and sample scale.
 *
 * Declarations only. Every multi-byte field is little-endian, as in the file;
 * the record is packed so that its memory image is the first 46 bytes of a
 * RIFF WAVE file whose format chunk body is 18 bytes long. */
#ifndef PLENVOX_WAVEOBJ_H
#define PLENVOX_WAVEOBJ_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma pack(push, 1)
typedef struct WaveHeader {
    uint32_t riffId;          /* "RIFF" */
    uint32_t riffSize;        /* size of the RIFF chunk's contents */
    uint32_t waveId;          /* "WAVE" */
    uint32_t fmtId;           /* "fmt " */
    uint32_t fmtSize;         /* length of the format chunk body in the file */
    uint16_t wFormatTag;      /* 1 integer PCM, 3 IEEE float */
    uint16_t nChannels;
    uint32_t nSamplesPerSec;
    uint32_t nAvgBytesPerSec;
    uint16_t nBlockAlign;     /* bytes per item */
    uint16_t wBitsPerSample;
    uint16_t cbSize;          /* reaches the file only when fmtSize is 18 */
    uint32_t dataId;          /* "data" */
    uint32_t dataSize;        /* length of the sample data in bytes */
} WaveHeader;
#pragma pack(pop)

/* Compile-time checks of the layout, in C and C++ alike. */
#if defined(__cplusplus) && __cplusplus >= 201103L
#  define PLENVOX_STATIC_ASSERT(cond, what) static_assert(cond, what)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#  define PLENVOX_STATIC_ASSERT(cond, what) _Static_assert(cond, what)
#else
#  define PLENVOX_STATIC_ASSERT_JOIN2(a, b) a##b
#  define PLENVOX_STATIC_ASSERT_JOIN(a, b) PLENVOX_STATIC_ASSERT_JOIN2(a, b)
#  define PLENVOX_STATIC_ASSERT(cond, what) \
     typedef char PLENVOX_STATIC_ASSERT_JOIN(plenvox_layout_check_, __LINE__)[(cond) ? 1 : -1]
#endif

PLENVOX_STATIC_ASSERT(sizeof(WaveHeader) == 46, "WaveHeader is 46 bytes");
PLENVOX_STATIC_ASSERT(offsetof(WaveHeader, riffId) == 0, "riffId at 0");
PLENVOX_STATIC_ASSERT(offsetof(WaveHeader, riffSize) == 4, "riffSize at 4");
PLENVOX_STATIC_ASSERT(offsetof(WaveHeader, waveId) == 8, "waveId at 8");
PLENVOX_STATIC_ASSERT(offsetof(WaveHeader, fmtId) == 12, "fmtId at 12");
PLENVOX_STATIC_ASSERT(offsetof(WaveHeader, fmtSize) == 16, "fmtSize at 16");
PLENVOX_STATIC_ASSERT(offsetof(WaveHeader, wFormatTag) == 20, "wFormatTag at 20");
PLENVOX_STATIC_ASSERT(offsetof(WaveHeader, nChannels) == 22, "nChannels at 22");
PLENVOX_STATIC_ASSERT(offsetof(WaveHeader, nSamplesPerSec) == 24, "nSamplesPerSec at 24");
PLENVOX_STATIC_ASSERT(offsetof(WaveHeader, nAvgBytesPerSec) == 28, "nAvgBytesPerSec at 28");
PLENVOX_STATIC_ASSERT(offsetof(WaveHeader, nBlockAlign) == 32, "nBlockAlign at 32");
PLENVOX_STATIC_ASSERT(offsetof(WaveHeader, wBitsPerSample) == 34, "wBitsPerSample at 34");
PLENVOX_STATIC_ASSERT(offsetof(WaveHeader, cbSize) == 36, "cbSize at 36");
PLENVOX_STATIC_ASSERT(offsetof(WaveHeader, dataId) == 38, "dataId at 38");
PLENVOX_STATIC_ASSERT(offsetof(WaveHeader, dataSize) == 42, "dataSize at 42");

/* Four characters in file order, read as one little-endian 32-bit unit. */
#define PLENVOX_FOURCC(a, b, c, d) \
    ((uint32_t)(uint8_t)(a) | ((uint32_t)(uint8_t)(b) << 8) | \
     ((uint32_t)(uint8_t)(c) << 16) | ((uint32_t)(uint8_t)(d) << 24))

enum {
    ChunkIdRiff  = PLENVOX_FOURCC('R', 'I', 'F', 'F'),
    FormTypeWave = PLENVOX_FOURCC('W', 'A', 'V', 'E'),
    ChunkIdFmt   = PLENVOX_FOURCC('f', 'm', 't', ' '),
    ChunkIdData  = PLENVOX_FOURCC('d', 'a', 't', 'a')
};

/* An integer slot value v stands for the sample v / SampleScale. Only the top
 * bit is set; widen it to 64 bits before use so that it stays positive. */
#define SampleScale ((uint32_t)0x80000000u)

#ifdef __cplusplus
}
#endif

#endif /* PLENVOX_WAVEOBJ_H */
