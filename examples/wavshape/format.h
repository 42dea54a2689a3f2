/* format.h - the sample formats wavshape takes, and the names of those it
 * does not. */
#ifndef WAVSHAPE_FORMAT_H
#define WAVSHAPE_FORMAT_H

#include <WaveObj.h>

#include <stddef.h>
#include <stdint.h>

typedef enum SampleKind {
    SampleUnsigned8,   /* 8-bit, 128 is the zero line */
    SampleInteger,     /* signed 16, 24 or 32 bits */
    SampleFloat        /* 32-bit IEEE float */
} SampleKind;

typedef struct Format {
    SampleKind kind;
    unsigned bytes;        /* of one sample */
    unsigned channels;
    unsigned frameBytes;   /* bytes * channels: the file's nBlockAlign */
    uint32_t rate;
} Format;

/* The 16 bytes of an extensible format chunk's SubFormat GUID, as stored. */
enum { SubFormatBytes = 16 };

/* The format code of the extensible form. */
enum { FormatExtensible = 0xFFFE };

/* Fills *format and returns 0 when wavshape takes the samples header
 * describes (subFormat: the GUID of the extensible form, NULL otherwise).
 * Otherwise returns -1 and writes the format's name into text. */
int describe_format(const WaveHeader *header, const unsigned char *subFormat, Format *format,
                    char *text, size_t size);

#endif
