/* output.c - the output's header, its temporary file and its completion.
 *
 * The header has the plain form that Plenvox's WriteWaveHeader writes:
 * format code 1 or 3, a format body of 16 bytes (18 for floats, with an
 * empty extension), no channel mask. The library's writer reports a failed
 * write with a line on standard output, which carries the WAV data or is
 * the caller's; it counts nBlockAlign * count * nChannels data bytes, which
 * is not the size of frames of nBlockAlign bytes. So it writes the header
 * into a pipe of the tool's own, where no write can fail; the tool sets the
 * sizes, moves the bytes to the output and reports failures itself. */
#define _POSIX_C_SOURCE 200809L

#include "output.h"

#include "cleanup.h"
#include "messages.h"
#include "rawio.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

/* The sizes of a stream of unknown length, for both the RIFF and the data
 * chunk: readers take the samples to the end of the stream. */
static const uint32_t StreamedSize = 0xFFFFFFFFu;

static int write_failed(const Output *output)
{
    complain("cannot write %s: %s", output->name, errno != 0 ? strerror(errno) : "short write");
    return -1;
}

/* The header of output->format with no samples, as WriteWaveHeader writes
 * it: 0, or -1 (errno). */
static int make_header(Output *output)
{
    const Format *format = &output->format;
    WaveHeader header;
    memset(&header, 0, sizeof header);
    header.wFormatTag = format->kind == SampleFloat ? 3 : 1;
    header.nChannels = (uint16_t)format->channels;
    header.nSamplesPerSec = format->rate;
    uint64_t byteRate = (uint64_t)format->rate * format->frameBytes;
    header.nAvgBytesPerSec = byteRate > UINT32_MAX ? UINT32_MAX : (uint32_t)byteRate;
    header.nBlockAlign = (uint16_t)format->frameBytes;
    header.wBitsPerSample = (uint16_t)(8 * format->bytes);
    /* A float format's body carries the extension size, 0. */
    header.fmtSize = format->kind == SampleFloat ? 18 : 16;

    int ends[2];
    if (pipe(ends) != 0)
        return -1;
    uint32_t written = WriteWaveHeader(ends[1], &header, 0);
    close(ends[1]);
    /* "RIFF", size, "WAVE", "fmt ", size, the body, "data", size. */
    size_t length = 28 + header.fmtSize;
    ssize_t got = read_full(ends[0], output->header, length);
    close(ends[0]);
    if (written == 0 || got != (ssize_t)length) {
        errno = EIO;
        return -1;
    }
    output->headerBytes = length;
    return 0;
}

/* The header's RIFF and data sizes, for frames frames or a stream. */
static void set_sizes(Output *output, uint64_t frames, int streamed)
{
    uint32_t riff = StreamedSize;
    uint32_t data = StreamedSize;
    if (!streamed) {
        uint64_t bytes = frames * output->format.frameBytes;
        /* The data's pad byte counts in the RIFF chunk, not in the data. */
        data = (uint32_t)bytes;
        riff = (uint32_t)(output->headerBytes - 8 + bytes + (bytes & 1));
    }
    put_le32(output->header + 4, riff);
    put_le32(output->header + output->headerBytes - 4, data);
    output->streamed = streamed;
    output->headerFrames = frames;
}

/* 0 when path names nothing, or with force a regular file (*mode: its
 * permissions, *exists: 1); -1 after reporting why it must not be
 * replaced. */
static int check_output(const char *path, int force, mode_t *mode, int *exists)
{
    struct stat info;
    *exists = 0;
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
    *exists = 1;
    *mode = info.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO);
    return 0;
}

/* Creates the temporary file beside output->path, armed for removal on a
 * signal from the moment it exists: 0, or -1 after reporting. */
static int create_temporary(Output *output)
{
    size_t size = strlen(output->path) + 32;
    output->temporary = malloc(size);
    if (output->temporary == NULL) {
        complain("out of memory");
        return -1;
    }
    int error = 0;
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        snprintf(output->temporary, size, "%s.%ld-%u.tmp", output->path, (long)getpid(), attempt);
        sigset_t saved;
        cleanup_hold(&saved);
        output->handle = CreateSampleFile(output->temporary, 0);
        error = errno;
        if (output->handle != PLENVOX_INVALID_HANDLE)
            cleanup_arm(output->temporary);
        cleanup_release(&saved);
        if (output->handle != PLENVOX_INVALID_HANDLE)
            return 0;
        if (error != EEXIST)
            break;
    }
    complain("cannot create %s: %s", output->path, strerror(error));
    free(output->temporary);
    output->temporary = NULL;
    return -1;
}

static int open_file(Output *output)
{
    mode_t mode = 0;
    int exists;
    if (check_output(output->path, output->force, &mode, &exists) != 0 ||
        create_temporary(output) != 0)
        return -1;
    /* A replaced file keeps its permissions, not the umask's. */
    if (exists && fchmod(output->handle, mode) != 0) {
        complain("cannot set the permissions of %s: %s", output->path, strerror(errno));
        abandon_output(output);
        return -1;
    }
    return 0;
}

int open_output(const char *path, int force, const Format *format, Output *output)
{
    memset(output, 0, sizeof *output);
    output->path = path;
    output->force = force;
    output->format = *format;
    output->isFile = strcmp(path, "-") != 0;
    output->name = output->isFile ? path : "standard output";
    output->handle = PLENVOX_INVALID_HANDLE;
    if (make_header(output) != 0)
        return write_failed(output);
    /* The RIFF size, and with it the data's, must fit in 32 bits; a
     * pipe's header can say "unknown" instead. */
    output->maxFrames = (UINT32_MAX - (output->headerBytes - 8) - 1) / format->frameBytes;
    if (!output->isFile) {
        if (isatty(STDOUT_FILENO)) {
            complain("standard output is a terminal, not a place for WAV data");
            return -1;
        }
        output->handle = STDOUT_FILENO;
        return 0;
    }
    return open_file(output);
}

int start_output(Output *output, int bounded, uint64_t frames)
{
    if (bounded && frames > output->maxFrames && output->isFile) {
        complain("cannot write %s: more than a WAV file holds (4 GiB)", output->name);
        return -1;
    }
    /* A pipe's header cannot be written again: it says what the input's
     * does, or "unknown". A file's is put right at the end. */
    if (bounded && frames <= output->maxFrames)
        set_sizes(output, frames, 0);
    else
        set_sizes(output, 0, !output->isFile);
    if (!output->isFile)
        output->maxFrames = UINT64_MAX;
    if (write_all(output->handle, output->header, output->headerBytes) != 0)
        return write_failed(output);
    return 0;
}

/* Moves the complete temporary file to its name: 0, or -1 after reporting. */
static int rename_file(Output *output)
{
    mode_t mode;
    int exists;
    /* Checked again: the output may have appeared while we worked. */
    if (check_output(output->path, output->force, &mode, &exists) != 0)
        return -1;
    sigset_t saved;
    cleanup_hold(&saved);
    int renamed = rename(output->temporary, output->path);
    int error = errno;
    if (renamed == 0)
        cleanup_disarm();
    cleanup_release(&saved);
    if (renamed != 0) {
        complain("cannot rename %s to %s: %s", output->temporary, output->path, strerror(error));
        return -1;
    }
    free(output->temporary);
    output->temporary = NULL;
    return 0;
}

/* Puts the directory entry of path on disk too (a quarter of a millisecond
 * on ext4). A file system that cannot (EINVAL) still has the whole file
 * under its name: nothing to report. */
static void sync_directory(const char *path)
{
    const char *slash = strrchr(path, '/');
    size_t length = slash == NULL ? 1 : slash == path ? 1 : (size_t)(slash - path);
    char *directory = malloc(length + 1);
    if (directory == NULL)
        return;
    memcpy(directory, slash == NULL ? "." : path, length);
    directory[length] = '\0';
    int fd = open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
    free(directory);
}

int finish_output(Output *output, uint64_t frames)
{
    uint64_t bytes = frames * output->format.frameBytes;
    static const unsigned char pad = 0;
    errno = 0;
    /* A reader on a pipe may go once it has the samples the header names,
     * before the pad byte: it has had all there is. */
    if (!output->streamed && (bytes & 1) && write_all(output->handle, &pad, 1) != 0 &&
        !(errno == EPIPE && !output->isFile))
        return write_failed(output);
    if (!output->isFile)
        return 0;

    if (frames != output->headerFrames) {
        set_sizes(output, frames, 0);
        if (pwrite_all(output->handle, output->header, output->headerBytes, 0) != 0)
            return write_failed(output);
    }
    /* On disk before it takes the name, so that a crash leaves the old
     * file or the whole new one, never a part. */
    if (fsync(output->handle) != 0 && errno != EINVAL)
        return write_failed(output);
    int closed = close(output->handle);
    output->handle = PLENVOX_INVALID_HANDLE;
    if (closed != 0)
        return write_failed(output);
    if (rename_file(output) != 0)
        return -1;
    sync_directory(output->path);
    return 0;
}

void abandon_output(Output *output)
{
    if (!output->isFile)
        return;
    if (output->handle != PLENVOX_INVALID_HANDLE)
        close(output->handle);
    output->handle = PLENVOX_INVALID_HANDLE;
    if (output->temporary != NULL) {
        sigset_t saved;
        cleanup_hold(&saved);
        unlink(output->temporary);
        cleanup_disarm();
        cleanup_release(&saved);
        free(output->temporary);
        output->temporary = NULL;
    }
}
