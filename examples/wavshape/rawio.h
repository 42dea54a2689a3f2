/* rawio.h - the few transfers wavshape makes itself rather than through
 * Plenvox: header bytes and the pad byte, which are not samples. */
#ifndef WAVSHAPE_RAWIO_H
#define WAVSHAPE_RAWIO_H

#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

/* Reads up to size bytes, fewer only at the end of the file; -1 on failure
 * (errno). */
ssize_t read_full(int fd, void *buffer, size_t size);

/* The same at a file offset, leaving the file position alone. */
ssize_t pread_full(int fd, void *buffer, size_t size, uint64_t offset);

/* Writes all size bytes at the position, or at offset with pwrite_all:
 * 0, or -1 (errno; 0 for a write that took nothing). */
int write_all(int fd, const void *buffer, size_t size);
int pwrite_all(int fd, const void *buffer, size_t size, uint64_t offset);

/* Little-endian fields of the file's bytes. */
uint32_t get_le32(const unsigned char *bytes);
void put_le32(unsigned char *bytes, uint32_t value);

#endif
