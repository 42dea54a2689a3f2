/* messages.h - what wavshape tells on standard error: one line per message,
 * and the progress line on a terminal. */
#ifndef WAVSHAPE_MESSAGES_H
#define WAVSHAPE_MESSAGES_H

#include <stdint.h>

/* One line "wavshape: ..." on standard error, below the progress line if
 * one is shown. */
void complain(const char *format, ...) __attribute__((format(printf, 1, 2)));

/* The percentage of a long input done, shown while standard error is a
 * terminal. */
typedef struct Progress {
    const char *name;
    uint64_t total;      /* items; 0 shows nothing */
    unsigned shown;      /* the percentage on the line, or above 100 for none */
} Progress;

/* A progress line for an input of total items, shown only on a terminal and
 * for inputs long enough to wait for. */
void progress_start(Progress *progress, const char *name, uint64_t total);
void progress_update(Progress *progress, uint64_t done);
/* Ends the line, when one was shown. */
void progress_end(void);

#endif
