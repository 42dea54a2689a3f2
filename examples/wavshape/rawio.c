/* rawio.c - whole reads and writes, continued after interruptions and
 * partial transfers. */
#define _POSIX_C_SOURCE 200809L

#include "rawio.h"

#include <errno.h>
#include <unistd.h>

/* With offset -1 at the file position. */
static ssize_t read_whole(int fd, void *buffer, size_t size, int64_t offset)
{
    size_t done = 0;
    while (done < size) {
        char *to = (char *)buffer + done;
        /* pread leaves the file position alone, so done must be added to its offset by hand; read
           advances by itself. */
        ssize_t n = offset < 0 ? read(fd, to, size - done)
                               : pread(fd, to, size - done, (off_t)(offset + (int64_t)done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        /* End of file is no error: the caller sees a count below size, as make_header does when it
           compares it with the header length. */
        if (n == 0)
            break;
        done += (size_t)n;
    }
    return (ssize_t)done;
}

ssize_t read_full(int fd, void *buffer, size_t size)
{
    return read_whole(fd, buffer, size, -1);
}

ssize_t pread_full(int fd, void *buffer, size_t size, uint64_t offset)
{
    /* offset must fit in int64_t, since a negative value selects the file position instead. */
    return read_whole(fd, buffer, size, (int64_t)offset);
}

/* With offset -1 at the file position. */
static int write_whole(int fd, const void *buffer, size_t size, int64_t offset)
{
    size_t done = 0;
    while (done < size) {
        const char *from = (const char *)buffer + done;
        /* After a partial write the rest follows: if 20 of 46 bytes were taken, the next call
           sends 26 from byte 20. */
        ssize_t n = offset < 0 ? write(fd, from, size - done)
                               : pwrite(fd, from, size - done, (off_t)(offset + (int64_t)done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            /* Clears a stale errno, so that write_failed says "short write". */
            if (n == 0)
                errno = 0;
            return -1;
        }
        done += (size_t)n;
    }
    return 0;
}

int write_all(int fd, const void *buffer, size_t size)
{
    return write_whole(fd, buffer, size, -1);
}

int pwrite_all(int fd, const void *buffer, size_t size, uint64_t offset)
{
    return write_whole(fd, buffer, size, (int64_t)offset);
}

uint32_t get_le32(const unsigned char *bytes)
{
    /* Widened before shifting: a byte of 128 or more shifted by 24 would overflow int. */
    return (uint32_t)bytes[0] | (uint32_t)bytes[1] << 8 | (uint32_t)bytes[2] << 16 |
           (uint32_t)bytes[3] << 24;
}

void put_le32(unsigned char *bytes, uint32_t value)
{
    /* Shifts give the same order on any host: 44100 (0xAC44) is stored as 44 AC 00 00. */
    bytes[0] = (unsigned char)value;
    bytes[1] = (unsigned char)(value >> 8);
    bytes[2] = (unsigned char)(value >> 16);
    bytes[3] = (unsigned char)(value >> 24);
}
