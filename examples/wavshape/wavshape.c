/* wavshape - soft-limit a WAV file through Plenvox's TanH.
 *
 *   wavshape [--force] BOOST INPUT OUTPUT
 *
 * Every sample x becomes TanH(BOOST * x). The output keeps the input's rate,
 * channels and sample format (8-bit unsigned, 16-, 24- or 32-bit integer,
 * 32-bit float), in the plain form. "-" reads standard input or writes
 * standard output, pipes included. A file output is written under a
 * temporary name beside OUTPUT and renamed when complete, so OUTPUT never
 * holds a half-written file; a signal that ends the program removes it.
 *
 * The parts: options.c (the command line), input.c (opening the input and
 * reading its header), format.c (the formats taken), shape.c (the samples),
 * threads.c (the threads that share the shaping), output.c (the output's
 * header and file), cleanup.c (the temporary file on a signal), messages.c
 * and rawio.c. */
#define _POSIX_C_SOURCE 200809L

#include "cleanup.h"
#include "input.h"
#include "options.h"
#include "output.h"
#include "shape.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

/* Descriptors 0 to 2 open, on /dev/null where they were closed: otherwise
 * the output or a message could land on a file opened in their place. */
static void open_standard_descriptors(void)
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF && open("/dev/null", O_RDWR) != fd)
            _exit(1);
    }
}

int main(int argc, char **argv)
{
    open_standard_descriptors();
    Options options;
    int parsed = parse_options(argc, argv, &options);
    if (parsed != 0)
        return parsed == 1 ? 0 : 2;

    /* A write past the file size limit or into a pipe nobody reads then
     * fails (EFBIG, EPIPE) and is reported, as the library's own writes do,
     * rather than killing the program. */
    signal(SIGXFSZ, SIG_IGN);
    signal(SIGPIPE, SIG_IGN);
    cleanup_install();

    Input input;
    if (open_input(options.input, &input) != 0)
        return 1;
    Output output;
    if (open_output(options.output, options.force, &input.format, &output) != 0) {
        close_input(&input);
        return 1;
    }

    uint64_t frames = 0;
    int endedInFrame = 0;
    int failed = start_output(&output, input.bounded, input.frames) != 0 ||
                 shape_samples(&input, &output, options.boost, &frames, &endedInFrame) != 0 ||
                 finish_output(&output, frames) != 0;
    if (failed)
        abandon_output(&output);
    close_input(&input);
    if (!failed)
        warn_if_short(&input, output.name, frames, endedInFrame);
    return failed ? 1 : 0;
}
