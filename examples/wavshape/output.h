/* output.h - the WAV output: a file, written under a temporary name beside
 * it and renamed when complete, or standard output. */
#ifndef WAVSHAPE_OUTPUT_H
#define WAVSHAPE_OUTPUT_H

#include "format.h"

#include <Plenvox.h>

#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

typedef struct Output {
    const char *path;          /* as given; "-" is standard output */
    const char *name;          /* for messages */
    PlenvoxHandle handle;
    int isFile;                /* written under temporary, renamed to path */
    int force;
    char *temporary;           /* the file's name until it is renamed */
    Format format;
    unsigned char header[46];  /* as written at the start */
    size_t headerBytes;
    int streamed;              /* the header's sizes say "unknown" */
    uint64_t headerFrames;     /* the frames the header written says */
    uint64_t maxFrames;        /* the most frames the output can hold */
} Output;

/* Makes the output ready for samples of format: 0, or -1 after reporting
 * why (nothing is left behind). */
int open_output(const char *path, int force, const Format *format, Output *output);

/* Writes the header, for frames frames when bounded: 0, or -1 after
 * reporting. */
int start_output(Output *output, int bounded, uint64_t frames);

/* Completes the output of frames frames written: the header's sizes, the
 * file on disk and under its name. 0, or -1 after reporting. */
int finish_output(Output *output, uint64_t frames);

/* After a failure: the temporary file goes. */
void abandon_output(Output *output);

#endif
