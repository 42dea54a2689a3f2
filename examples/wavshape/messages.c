/* messages.c - messages and the progress line, all on standard error. */
#include "messages.h"

#include <stdarg.h>
#include <stdio.h>
#include <unistd.h>

/* Inputs of at least this many samples show a progress line. */
static const uint64_t ProgressMinItems = 1u << 18;

/* Whether the cursor stands at the end of a progress line. */
static int lineOpen;

static void end_line(void)
{
    if (lineOpen)
        fputc('\n', stderr);
    lineOpen = 0;
}

void complain(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    end_line();
    fputs("wavshape: ", stderr);
    vfprintf(stderr, format, args);
    fputc('\n', stderr);
    va_end(args);
}

void progress_start(Progress *progress, const char *name, uint64_t total)
{
    progress->name = name;
    progress->total = total >= ProgressMinItems && isatty(STDERR_FILENO) ? total : 0;
    progress->shown = 101;
}

void progress_update(Progress *progress, uint64_t done)
{
    if (progress->total == 0)
        return;
    unsigned percent = (unsigned)(done * 100 / progress->total);
    if (percent == progress->shown)
        return;
    progress->shown = percent;
    fprintf(stderr, "\rwavshape: shaping %s: %3u%%", progress->name, percent);
    fflush(stderr);
    lineOpen = 1;
}

void progress_end(void)
{
    end_line();
}
