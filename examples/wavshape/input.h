/* input.h - the WAV input: a file, or standard input (a pipe too), read up
 * to its first sample. */
#ifndef WAVSHAPE_INPUT_H
#define WAVSHAPE_INPUT_H

#include "format.h"

#include <Plenvox.h>

#include <stdint.h>

typedef struct Input {
    const char *name;         /* for messages: the path, or "standard input" */
    PlenvoxHandle handle;     /* at the first sample */
    int owned;                /* opened here, closed by close_input */
    WaveHeader header;        /* as ReadWaveHeader gave it */
    Format format;
    int bounded;              /* the number of frames to read is known */
    uint64_t frames;          /* frames to read, when bounded */
    uint64_t expected;        /* frames the input should hold, when bounded */
    int partial;              /* the data's bytes end inside a frame */
} Input;

/* Opens path ("-" for standard input) and reads its header: 0, or -1 after
 * reporting why. */
int open_input(const char *path, Input *input);

void close_input(Input *input);

/* One warning line when the input held fewer frames than it should, or
 * ended inside a frame: done frames went to the output named output;
 * endedInFrame tells that the samples read ended inside one. */
void warn_if_short(const Input *input, const char *output, uint64_t done, int endedInFrame);

#endif
