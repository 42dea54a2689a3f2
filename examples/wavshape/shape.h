/* shape.h - the samples from the input through TanH(BOOST * x) into the
 * output. */
#ifndef WAVSHAPE_SHAPE_H
#define WAVSHAPE_SHAPE_H

#include "input.h"
#include "output.h"

#include <stdint.h>

/* Shapes the samples of input into output, whose header is written: 0, or
 * -1 after reporting. *frames: the frames written; *endedInFrame: the
 * samples read ended inside a frame, which was left out. */
int shape_samples(const Input *input, Output *output, float boost, uint64_t *frames,
                  int *endedInFrame);

#endif
