/* wavshape - soft-limit a mono WAV file through Plenvox's TanH.
 *
 *   wavshape [--force] BOOST INPUT OUTPUT
 *
 * Every sample x becomes TanH(BOOST * x). The output keeps the input's sample
 * format (16- or 24-bit integer or 32-bit float, mono) and rate. It is written
 * under a temporary name beside OUTPUT and renamed when complete, so OUTPUT
 * never holds a half-written file. */
#define _POSIX_C_SOURCE 200809L

#include <Plenvox.h>

#include <errno.h>
#include <math.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { BlockItems = 4096 };

/* Files of at least this many samples show a progress line on a terminal. */
static const uint32_t ProgressMinSamples = 1u << 18;

static const char Usage[] =
    "usage: wavshape [--force] BOOST INPUT OUTPUT\n"
    "Passes every sample of INPUT through TanH(BOOST * x) into OUTPUT.\n"
    "INPUT: mono WAV, 16- or 24-bit integer or 32-bit float; OUTPUT gets the same format.\n"
    "  BOOST        factor applied before TanH, a positive number (e.g. 3)\n"
    "  -f, --force  replace OUTPUT when it exists\n"
    "  -h, --help   show this help\n";

typedef struct Options {
    float boost;
    int force;
    const char *input;
    const char *output;
} Options;

/* One line "wavshape: ..." on standard error. */
static void complain(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    fputs("wavshape: ", stderr);
    vfprintf(stderr, format, args);
    fputc('\n', stderr);
    va_end(args);
}

/* 0 to run, 1 after --help, 2 on a usage error (already reported). */
static int parse_options(int argc, char **argv, Options *options)
{
    const char *operands[3];
    int operandCount = 0;
    int optionsDone = 0;

    options->force = 0;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (!optionsDone && arg[0] == '-' && arg[1] != '\0') {
            if (strcmp(arg, "--") == 0) {
                optionsDone = 1;
            } else if (strcmp(arg, "-h") == 0 || strcmp(arg, "--help") == 0) {
                fputs(Usage, stdout);
                return 1;
            } else if (strcmp(arg, "-f") == 0 || strcmp(arg, "--force") == 0) {
                options->force = 1;
            } else {
                complain("unknown option '%s' (try --help)", arg);
                return 2;
            }
        } else if (operandCount < 3) {
            operands[operandCount++] = arg;
        } else {
            complain("too many arguments (try --help)");
            return 2;
        }
    }
    if (operandCount != 3) {
        complain("expected BOOST INPUT OUTPUT (try --help)");
        return 2;
    }

    char *end;
    errno = 0;
    float boost = strtof(operands[0], &end);
    if (end == operands[0] || *end != '\0' || errno != 0 || !isfinite(boost) || boost <= 0.0f) {
        complain("invalid boost factor '%s' (a positive number, e.g. 3)", operands[0]);
        return 2;
    }
    options->boost = boost;
    options->input = operands[1];
    options->output = operands[2];
    return 0;
}

/* NULL when the header describes a format this program handles, otherwise
 * the reason, written into text. */
static const char *unsupported_format(const WaveHeader *header, char *text, size_t size)
{
    unsigned bits = header->wBitsPerSample;
    unsigned align = header->nBlockAlign;

    if (header->wFormatTag != 1 && header->wFormatTag != 3) {
        snprintf(text, size, "format code %u (only 1, integer PCM, and 3, IEEE float%s)",
                 header->wFormatTag,
                 header->wFormatTag == 0xFFFE ? "; 65534 is the extensible form" : "");
    } else if (header->nChannels != 1) {
        snprintf(text, size, "%u channels (only mono)", header->nChannels);
    } else if (header->wFormatTag == 1 && !(bits == 16 && align == 2) && !(bits == 24 && align == 3)) {
        snprintf(text, size, "%u-bit integer samples in %u-byte blocks (only 16 or 24 bits)",
                 bits, align);
    } else if (header->wFormatTag == 3 && !(bits == 32 && align == 4)) {
        snprintf(text, size, "%u-bit float samples in %u-byte blocks (only 32 bits)", bits, align);
    } else {
        return NULL;
    }
    return text;
}

/* The reason of a failed or short write: the system's text, or a plain
 * "short write" when the system reported none (a partial write). */
static const char *write_error(void)
{
    return errno != 0 ? strerror(errno) : "short write";
}

/* Rewrites the progress line when the percentage changed since *shown. */
static void show_progress(const Options *options, uint32_t done, uint32_t total, unsigned *shown)
{
    unsigned percent = (unsigned)((uint64_t)done * 100 / total);
    if (percent == *shown)
        return;
    *shown = percent;
    fprintf(stderr, "\rwavshape: shaping %s: %3u%%", options->input, percent);
    fflush(stderr);
}

/* Reads Count samples from input, shapes them and writes them to output.
 * Returns 0 when all samples read were written, otherwise -1 (reported);
 * *Done is the number of samples written. */
static int shape_samples(PlenvoxHandle input, PlenvoxHandle output, const WaveHeader *header,
                         uint32_t count, const Options *options, uint32_t *done)
{
    int32_t slots[BlockItems];
    float samples[BlockItems];
    SampleFunction shape = TanH;
    int isFloat = header->wFormatTag == 3;
    int progress = count >= ProgressMinSamples && isatty(STDERR_FILENO);
    unsigned shown = 101;

    *done = 0;
    while (*done < count) {
        uint32_t want = count - *done < BlockItems ? count - *done : BlockItems;
        uint32_t got;
        if (isFloat) {
            got = ReadFloatBlock(input, samples, want);
        } else {
            got = ReadIntBlock(input, slots, want, header);
            Int2FloatBlock(slots, samples, got, 0);
        }
        if (got == 0)
            break;

        for (uint32_t i = 0; i < got; ++i)
            samples[i] *= options->boost;
        ProcessSampleBlock(samples, got, &shape);

        uint32_t written;
        errno = 0;
        if (isFloat) {
            written = WriteFloatBlock(output, samples, got);
        } else {
            Float2IntBlock(samples, slots, got, 0);
            written = WriteIntBlock(output, slots, got, header);
        }
        if (written != got) {
            if (progress)
                fputc('\n', stderr);
            complain("cannot write %s: %s", options->output, write_error());
            return -1;
        }
        *done += got;
        if (progress)
            show_progress(options, *done, count, &shown);
        if (got < want)
            break;
    }
    if (progress)
        fputc('\n', stderr);
    return 0;
}

/* Writes the shaped copy of input into the open file output (named
 * options->output for messages). 0 on success, -1 after reporting why. */
static int write_output(PlenvoxHandle input, const WaveHeader *inHeader, uint32_t count,
                        PlenvoxHandle output, const Options *options)
{
    WaveHeader header = *inHeader;
    /* A float file's format chunk carries the extra-size field. */
    header.fmtSize = header.wFormatTag == 3 ? 18 : 16;
    header.cbSize = 0;

    /* The header goes out first with no samples and again with the samples
     * written: a header that claims more than the input holds must not
     * decide the output's. */
    errno = 0;
    uint32_t dataStart = WriteWaveHeader(output, &header, 0);
    if (dataStart == 0) {
        complain("cannot write %s: %s", options->output, write_error());
        return -1;
    }

    uint32_t done;
    if (shape_samples(input, output, &header, count, options, &done) != 0)
        return -1;

    /* The block writers count an item once its request succeeds, even when
     * the system took only part of it: the position tells the truth. */
    uint32_t expected = dataStart + done * (uint32_t)header.nBlockAlign;
    errno = 0;
    if (GetFilePointer(output) != expected) {
        complain("cannot write %s: %s", options->output, write_error());
        return -1;
    }

    if (done < count)
        complain("warning: %s ends after %u of %u samples; %s has %u", options->input,
                 done, count, options->output, done);
    errno = 0;
    if (WriteWaveHeader(output, &header, done) == 0) {
        complain("cannot write %s: %s", options->output, write_error());
        return -1;
    }

    if (fsync(output) != 0 && errno != EINVAL) {
        complain("cannot write %s: %s", options->output, strerror(errno));
        return -1;
    }
    return 0;
}

/* Creates a new file beside path; its name goes to name. */
static PlenvoxHandle create_temporary(const char *path, char *name, size_t size)
{
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        snprintf(name, size, "%s.%ld-%u.tmp", path, (long)getpid(), attempt);
        PlenvoxHandle handle = CreateSampleFile(name, 0);
        if (handle != PLENVOX_INVALID_HANDLE || errno != EEXIST)
            return handle;
    }
    return PLENVOX_INVALID_HANDLE;
}

/* 0 when path names nothing, or (with force) a regular file; -1 after
 * reporting why it must not be replaced. */
static int check_output(const char *path, int force)
{
    struct stat info;
    if (lstat(path, &info) != 0)
        return 0;
    if (!force) {
        complain("%s exists (use --force to replace it)", path);
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        complain("%s exists and is not a regular file", path);
        return -1;
    }
    return 0;
}

int main(int argc, char **argv)
{
    Options options;
    int parsed = parse_options(argc, argv, &options);
    if (parsed == 1)
        return 0;
    if (parsed != 0)
        return 2;

    /* A file size limit then shows as a failed write, not a killed process
     * that leaves its temporary file behind. */
    signal(SIGXFSZ, SIG_IGN);

    PlenvoxHandle input = OpenSampleFile(options.input);
    if (input == PLENVOX_INVALID_HANDLE) {
        complain("cannot open %s: %s", options.input, strerror(errno));
        return 1;
    }

    WaveHeader header;
    memset(&header, 0, sizeof header);
    uint32_t count = 0;
    char reason[160];
    const char *why;
    if (ReadWaveHeader(input, &header, &count) == 0 || header.fmtId != ChunkIdFmt) {
        complain("%s: not a WAV file", options.input);
        close(input);
        return 1;
    }
    if ((why = unsupported_format(&header, reason, sizeof reason)) != NULL) {
        complain("%s: unsupported format: %s", options.input, why);
        close(input);
        return 1;
    }
    if (check_output(options.output, options.force) != 0) {
        close(input);
        return 1;
    }

    size_t nameSize = strlen(options.output) + 32;
    char *temporary = malloc(nameSize);
    if (temporary == NULL) {
        complain("out of memory");
        close(input);
        return 1;
    }
    PlenvoxHandle output = create_temporary(options.output, temporary, nameSize);
    if (output == PLENVOX_INVALID_HANDLE) {
        complain("cannot create %s: %s", options.output, strerror(errno));
        free(temporary);
        close(input);
        return 1;
    }

    int failed = write_output(input, &header, count, output, &options) != 0;
    close(input);
    if (close(output) != 0 && !failed) {
        complain("cannot write %s: %s", options.output, strerror(errno));
        failed = 1;
    }
    /* Checked again: the output may have appeared while we worked. */
    if (!failed && check_output(options.output, options.force) != 0)
        failed = 1;
    if (!failed && rename(temporary, options.output) != 0) {
        complain("cannot rename %s to %s: %s", temporary, options.output, strerror(errno));
        failed = 1;
    }
    if (failed)
        unlink(temporary);
    free(temporary);
    return failed ? 1 : 0;
}
