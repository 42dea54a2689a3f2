/* format.c - which sample formats wavshape takes; the others by name. */
#include "format.h"

#include <stdio.h>
#include <string.h>

enum { FormatPcm = 1, FormatFloat = 3 };

/* The GUID of the extensible form's subformats that stand for a plain
 * format code: the code in the first two bytes, then these. */
static const unsigned char GuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                           0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

/* The plain format code that guid stands for, or -1. */
static int code_of_guid(const unsigned char *guid)
{
    if (memcmp(guid + 2, GuidTail, sizeof GuidTail) != 0)
        return -1;
    return guid[0] | guid[1] << 8;
}

static void name_guid(const unsigned char *g, char *text, size_t size)
{
    /* The first three fields are little-endian numbers, the rest bytes. */
    snprintf(text, size,
             "extensible SubFormat {%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-"
             "%02x%02x%02x%02x%02x%02x}",
             g[3], g[2], g[1], g[0], g[5], g[4], g[7], g[6], g[8], g[9], g[10], g[11], g[12],
             g[13], g[14], g[15]);
}

static void name_code(unsigned code, unsigned bits, char *text, size_t size)
{
    switch (code) {
    case FormatPcm: snprintf(text, size, "%u-bit integer", bits); break;
    case FormatFloat: snprintf(text, size, "%u-bit float", bits); break;
    case 2: snprintf(text, size, "ADPCM (format code 2)"); break;
    case 6: snprintf(text, size, "A-law"); break;
    case 7: snprintf(text, size, "mu-law"); break;
    case 17: snprintf(text, size, "IMA ADPCM (format code 17)"); break;
    case 49: snprintf(text, size, "GSM 6.10 (format code 49)"); break;
    case 80: snprintf(text, size, "MPEG (format code 80)"); break;
    case 85: snprintf(text, size, "MPEG layer 3 (format code 85)"); break;
    default: snprintf(text, size, "format code %u", code); break;
    }
}

/* The kind of samples of a format code and width, or -1. */
static int kind_of(unsigned code, unsigned bits)
{
    if (code == FormatPcm && bits == 8)
        return SampleUnsigned8;
    if (code == FormatPcm && (bits == 16 || bits == 24 || bits == 32))
        return SampleInteger;
    if (code == FormatFloat && bits == 32)
        return SampleFloat;
    return -1;
}

int describe_format(const WaveHeader *header, const unsigned char *subFormat, Format *format,
                    char *text, size_t size)
{
    unsigned code = header->wFormatTag;
    /* The extensible form's wBitsPerSample is the container; narrower valid
     * bits sit at its top, so the container's width is the one to shape. */
    unsigned bits = header->wBitsPerSample;
    unsigned channels = header->nChannels;

    if (code == FormatExtensible) {
        int plain = subFormat != NULL ? code_of_guid(subFormat) : -1;
        if (subFormat == NULL) {
            snprintf(text, size, "extensible form without a SubFormat");
            return -1;
        }
        if (plain < 0) {
            name_guid(subFormat, text, size);
            return -1;
        }
        code = (unsigned)plain;
    }
    int kind = kind_of(code, bits);
    if (kind < 0) {
        name_code(code, bits, text, size);
        return -1;
    }
    if (channels == 0) {
        snprintf(text, size, "no channels");
        return -1;
    }
    if (header->nBlockAlign != channels * (bits / 8)) {
        char name[64];
        name_code(code, bits, name, sizeof name);
        snprintf(text, size, "%u channels of %s in %u-byte frames", channels, name,
                 header->nBlockAlign);
        return -1;
    }
    if (header->nSamplesPerSec == 0) {
        snprintf(text, size, "sample rate 0");
        return -1;
    }
    format->kind = (SampleKind)kind;
    format->bytes = bits / 8;
    format->channels = channels;
    format->frameBytes = header->nBlockAlign;
    format->rate = header->nSamplesPerSec;
    return 0;
}
