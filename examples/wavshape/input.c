/* input.c - opening the input and reading its header.
 *
 * A file is read by ReadWaveHeader where it lies. A pipe has no position to
 * walk the chunks with: its bytes up to and including the data chunk's
 * header are copied, as they come, into an anonymous temporary file, which
 * ReadWaveHeader reads instead; the samples then follow in the pipe. */
#define _POSIX_C_SOURCE 200809L

#include "input.h"

#include "messages.h"
#include "rawio.h"

#include <errno.h>
#include <inttypes.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

/* The most header bytes of a pipe kept before its samples: far more than
 * any writer's chunks of text and markers, and never the whole stream. */
enum { HeaderCopyLimit = 4 << 20 };

/* What sox writes as the data size of a stream, rounded down to whole
 * frames. */
static const uint32_t SoxStreamedSize = 0x7FFFF000u;

/* Sizes that writers of a stream put into the data chunk for "unknown":
 * the samples go on to the end of the input. */
static int is_streamed_size(uint32_t size, unsigned frameBytes)
{
    return size == 0 || size == 0xFFFFFFFFu ||
           size == SoxStreamedSize - SoxStreamedSize % frameBytes;
}

static int not_wav(const Input *input)
{
    complain("%s: not a WAV file", input->name);
    return -1;
}

static int read_failed(const Input *input)
{
    complain("cannot read %s: %s", input->name, strerror(errno));
    return -1;
}

/* Reads exactly size bytes of the header into bytes and keeps them in
 * copy: 0, or -1 after reporting. */
static int take(const Input *input, int copy, unsigned char *bytes, size_t size)
{
    ssize_t got = read_full(input->handle, bytes, size);
    if (got < 0)
        return read_failed(input);
    if ((size_t)got < size)
        return not_wav(input);
    if (write_all(copy, bytes, size) != 0) {
        complain("cannot keep the header of %s: %s", input->name, strerror(errno));
        return -1;
    }
    return 0;
}

/* A chunk's body, size bytes, from the input into copy. */
static int copy_body(const Input *input, int copy, uint64_t size)
{
    unsigned char bytes[16384];
    while (size > 0) {
        size_t piece = size < sizeof bytes ? (size_t)size : sizeof bytes;
        if (take(input, copy, bytes, piece) != 0)
            return -1;
        size -= piece;
    }
    return 0;
}

/* Copies the header of a stream, up to and including the data chunk's
 * header, into copy: 0, or -1 after reporting. */
static int copy_stream_header(const Input *input, int copy)
{
    unsigned char riff[12];
    if (take(input, copy, riff, sizeof riff) != 0)
        return -1;
    if (get_le32(riff) != ChunkIdRiff || get_le32(riff + 8) != FormTypeWave)
        return not_wav(input);
    uint64_t total = sizeof riff;
    for (;;) {
        unsigned char chunk[8];
        if (take(input, copy, chunk, sizeof chunk) != 0)
            return -1;
        if (get_le32(chunk) == ChunkIdData)
            return 0;
        /* A body of odd size is followed by a pad byte. */
        uint32_t size = get_le32(chunk + 4);
        uint64_t body = (uint64_t)size + (size & 1u);
        total += sizeof chunk + body;
        if (total > HeaderCopyLimit) {
            complain("%s: more than %d MiB of header before the samples", input->name,
                     HeaderCopyLimit >> 20);
            return -1;
        }
        if (copy_body(input, copy, body) != 0)
            return -1;
    }
}

/* The SubFormat GUID of the extensible form, from the format chunk that
 * ReadWaveHeader took (the last before the data chunk): 0, or -1 when the
 * chunk is too short to hold one. */
static int read_sub_format(int fd, unsigned char *guid)
{
    uint64_t at = 12;
    uint64_t body = 0;
    uint32_t bodySize = 0;
    int found = 0;
    for (;;) {
        unsigned char chunk[8];
        if (pread_full(fd, chunk, sizeof chunk, at) != (ssize_t)sizeof chunk)
            return -1;
        uint32_t id = get_le32(chunk);
        uint32_t size = get_le32(chunk + 4);
        if (id == ChunkIdData)
            break;
        if (id == ChunkIdFmt) {
            found = 1;
            body = at + sizeof chunk;
            bodySize = size;
        }
        at += sizeof chunk + (uint64_t)size + (size & 1u);
    }
    /* cbSize, wValidBitsPerSample and dwChannelMask come before the GUID,
     * from byte 16 of the body on. */
    const uint64_t guidAt = 24;
    if (!found || bodySize < guidAt + SubFormatBytes)
        return -1;
    return pread_full(fd, guid, SubFormatBytes, body + guidAt) == SubFormatBytes ? 0 : -1;
}

/* What to read of the samples: the frames are counted here, from the data
 * chunk's size and, for a file, from the bytes the file holds. */
static void measure_data(Input *input, uint32_t dataStart, const struct stat *info, int seekable)
{
    const uint32_t size = input->header.dataSize;
    const unsigned frameBytes = input->format.frameBytes;
    const int streamed = is_streamed_size(size, frameBytes);

    if (seekable && S_ISREG(info->st_mode)) {
        uint64_t fileSize = (uint64_t)info->st_size;
        uint64_t held = fileSize > dataStart ? fileSize - dataStart : 0;
        uint64_t bytes = streamed || size > held ? held : size;
        input->bounded = 1;
        input->frames = bytes / frameBytes;
        input->expected = streamed ? input->frames : size / frameBytes;
        input->partial = bytes % frameBytes != 0;
    } else {
        input->bounded = !streamed;
        input->frames = input->expected = size / frameBytes;
        input->partial = !streamed && size % frameBytes != 0;
    }
}

/* ReadWaveHeader on source, the input itself or its header's copy, and the
 * format it describes: 0, or -1 after reporting. */
static int read_header(Input *input, int source, uint32_t *dataStart)
{
    /* The library's count divides by nBlockAlign * nChannels and is 0 for
     * the extensible form: the frames are counted in measure_data. */
    uint32_t libraryCount;
    memset(&input->header, 0, sizeof input->header);
    *dataStart = ReadWaveHeader(source, &input->header, &libraryCount);
    if (*dataStart == 0 || input->header.fmtId != ChunkIdFmt)
        return not_wav(input);

    unsigned char guid[SubFormatBytes];
    const unsigned char *subFormat = NULL;
    if (input->header.wFormatTag == FormatExtensible && read_sub_format(source, guid) == 0)
        subFormat = guid;
    char why[160];
    if (describe_format(&input->header, subFormat, &input->format, why, sizeof why) != 0) {
        complain("%s: unsupported format: %s", input->name, why);
        return -1;
    }
    return 0;
}

/* The header of a stream, read through its copy. */
static int read_stream_header(Input *input, uint32_t *dataStart)
{
    FILE *copy = tmpfile();
    if (copy == NULL) {
        complain("cannot keep the header of %s: %s", input->name, strerror(errno));
        return -1;
    }
    int result = copy_stream_header(input, fileno(copy));
    if (result == 0)
        result = read_header(input, fileno(copy), dataStart);
    fclose(copy);
    return result;
}

static int open_handle(const char *path, Input *input)
{
    if (strcmp(path, "-") != 0) {
        input->name = path;
        input->handle = OpenSampleFile(path);
        if (input->handle == PLENVOX_INVALID_HANDLE) {
            complain("cannot open %s: %s", path, strerror(errno));
            return -1;
        }
        input->owned = 1;
        return 0;
    }
    input->name = "standard input";
    input->handle = STDIN_FILENO;
    if (isatty(STDIN_FILENO)) {
        complain("standard input is a terminal, not WAV data");
        return -1;
    }
    return 0;
}

int open_input(const char *path, Input *input)
{
    memset(input, 0, sizeof *input);
    if (open_handle(path, input) != 0)
        return -1;

    struct stat info;
    uint32_t dataStart = 0;
    int seekable = lseek(input->handle, 0, SEEK_CUR) >= 0;
    int result;
    if (fstat(input->handle, &info) != 0)
        result = read_failed(input);
    else if (seekable)
        result = read_header(input, input->handle, &dataStart);
    else
        result = read_stream_header(input, &dataStart);
    if (result != 0) {
        close_input(input);
        return -1;
    }
    measure_data(input, dataStart, &info, seekable);
    return 0;
}

void close_input(Input *input)
{
    if (input->owned)
        close(input->handle);
    input->owned = 0;
}

void warn_if_short(const Input *input, const char *output, uint64_t done, int endedInFrame)
{
    if (input->bounded && done < input->expected)
        complain("warning: %s ends after %" PRIu64 " of %" PRIu64 " frames; %s has %" PRIu64,
                 input->name, done, input->expected, output, done);
    else if (input->partial || endedInFrame)
        complain("warning: %s ends inside frame %" PRIu64 ", which is left out; %s has %" PRIu64
                 " frames",
                 input->name, done + 1, output, done);
}
