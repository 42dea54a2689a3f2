/* Plenvox.h - the public C interface of the Plenvox library.
 *
 * 21 plain functions for RIFF WAVE files: header read/write, sample blocks as
 * 32-bit integers or floats, level conversion and shaping. The caller owns
 * every handle, record, block and variable it passes; the library keeps
 * nothing between calls and allocates nothing for the caller.
 *
 * Terms:
 * - item: one sample as the file holds it, Header->nBlockAlign bytes in the
 *   integer transfers and 4 in the float ones. Counts are numbers of items,
 *   never bytes.
 * - slot: the 32-bit integer of a block that holds one item. The item's
 *   bytes go into it from its place up: byte 2 for samples of up to 16 bits
 *   (wBitsPerSample), byte 1 for up to 24, byte 0 for wider ones; the other
 *   bytes read as zero, and the slot as a fraction of 2^31 is the sample.
 * - slot room: the bytes from that place to the top of the slot (2, 3 or 4),
 *   the widest block align the integer transfers take.
 * - position: the unsigned 32-bit byte offset from the start of the file;
 *   4294967295 (PLENVOX_BAD_POSITION) means failure.
 *
 * A guest in the caller's process:
 * - No export needs more than 8 KiB of the calling thread's stack, so every
 *   function may be called from threads with small stacks (audio callbacks,
 *   thread pools, coroutines).
 * - No export ends or stops the process. On POSIX a write to a pipe nobody
 *   reads or past the file size limit fails (EPIPE, EFBIG) instead of
 *   raising SIGPIPE or SIGXFSZ, and a write to the terminal from a
 *   background job goes through instead of raising SIGTTOU. The caller's
 *   signal mask and pending signals are left as they were: the signal a
 *   failed write raised is taken off again, and only that one, while those
 *   the caller had pending and those other processes send stay (where the
 *   system does not tell a thread's pending signals from the process's,
 *   without /proc/thread-self, the caller's one of a kind is kept and the
 *   write's merges into it).
 * - Floating-point exceptions: the block functions and Sign never trap,
 *   whatever exceptions the caller has unmasked, and raise no flag but the
 *   inexact of Float2IntBlock and Int2FloatBlock; NaN samples are told by
 *   their bits. dB, dB1, TanH and ArTanH raise exactly the flags of the
 *   extended evaluation that defines each, on every path; where the caller
 *   unmasks one, that evaluation traps as the C library's math would.
 * - The file and block functions change errno (GetLastError() on Windows)
 *   only when a request to the system fails, and then it tells why. The math functions may set
 *   errno to EDOM or ERANGE at the edges of their range, as the C library's
 *   math functions do.
 * - Opening never waits for a peer (a FIFO without a writer reads as empty,
 *   one without a reader cannot be created); it waits, as a plain open does,
 *   only for a lease on the file to be given back (a file server's oplock or
 *   delegation), which the system bounds by its lease break time. A terminal
 *   opened never becomes the caller's controlling terminal. Directories are
 *   refused (EISDIR on POSIX). Only regular files take the sharing lock, and
 *   on a file system without a lock manager (ENOLCK) they open without it. */
#ifndef PLENVOX_H
#define PLENVOX_H

#include <stdint.h>

#include "WaveObj.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Calling convention of every export: stdcall on 32-bit x86, the platform's
 * only convention elsewhere. */
#if defined(__i386__) || defined(_M_IX86)
#  if defined(_MSC_VER)
#    define PLENVOX_CALL __stdcall
#  else
#    define PLENVOX_CALL __attribute__((__stdcall__))
#  endif
#else
#  define PLENVOX_CALL
#endif

/* Symbol visibility while the library itself is built; the export lists
 * (version script, module-definition file) name what leaves the library. */
#if defined(PLENVOX_BUILDING) && !defined(_WIN32) && defined(__GNUC__)
#  define PLENVOX_API __attribute__((__visibility__("default")))
#else
#  define PLENVOX_API
#endif

/* The operating system's handle of an open file. Close it with the system's
 * own call: close() on POSIX, CloseHandle() on Windows. */
#if defined(_WIN32)
typedef void *PlenvoxHandle;                      /* HANDLE */
#  define PLENVOX_INVALID_HANDLE ((PlenvoxHandle)(intptr_t)-1)
#else
typedef int PlenvoxHandle;                        /* file descriptor */
#  define PLENVOX_INVALID_HANDLE (-1)
#endif

/* Failure value of the position functions. */
#define PLENVOX_BAD_POSITION 0xFFFFFFFFu

/* A caller's shaping function of one sample, with the exports' convention. */
typedef float (PLENVOX_CALL *SampleFunction)(float);

/* ---- Shaping and block processing ---- */

/* Calls *Func once per sample, in index order, storing each result in place.
 * Func is the address of the caller's variable that holds the function; the
 * pointer is read afresh for every sample; with Count 0 neither Block nor
 * Func is read. No failure. */
PLENVOX_API void PLENVOX_CALL ProcessSampleBlock(float *Block, uint32_t Count,
                                                 SampleFunction *Func);

/* Range of a block of Count samples into the caller's *MinValue and
 * *MaxValue, starting from the crossed bounds *MinValue = +1.0 and
 * *MaxValue = -1.0 (also for Count 0, when Block is not read). No failure. */
PLENVOX_API void PLENVOX_CALL GetValueRange(const float *Block, uint32_t Count,
                                            float *MinValue, float *MaxValue);

/* 0.5 * ln((1 + x) / (1 - x)): +inf at 1, -inf at -1, NaN beyond. */
PLENVOX_API float PLENVOX_CALL ArTanH(float x);

/* 1 - 2 / (e^(2x) + 1): within [-1, 1] for every finite x. */
PLENVOX_API float PLENVOX_CALL TanH(float x);

/* ---- Level conversion ---- */

/* Negated amplitude of a level in dB: -(10 ^ (Level / 20)); never positive. */
PLENVOX_API float PLENVOX_CALL dB1(float Level);

/* Level in dB of an amplitude: 20 * log10(|Amplitude|); exactly -256 for 0. */
PLENVOX_API float PLENVOX_CALL dB(float Amplitude);

/* 1 above zero, 0 for +0 and -0, -1 otherwise. */
PLENVOX_API int8_t PLENVOX_CALL Sign(float Value);

/* ---- Sample block transfer ----
 *
 * Block sizes and speed. Every call pays a fixed part: at least one request
 * to the system and, for writes on POSIX, two system calls that keep the
 * write signals (SIGPIPE, SIGXFSZ, SIGTTOU) away from the process. From
 * blocks of 4096 items on, that part is small beside the work; at 1024 items
 * it is about a tenth of a write into a file in the page cache and a third
 * of one into /dev/null.
 * No export takes memory from the heap, whatever the size of the block:
 * every function may be called where allocating is not allowed (a real-time
 * audio callback, an allocator's own code).
 * The integer transfers pack and unpack through a buffer of 6144 bytes on
 * the stack (3072 items of 2 bytes, 2048 of 3), one request per 6144 bytes
 * of items; a block of more than two such requests also costs one query of
 * the position, which places the buffer where the system copies it fastest.
 * Float blocks move in one request between the file and the caller's block,
 * so blocks of up to 64 KiB are faster the larger they are, and where the
 * block lies counts: the system copies it fastest when the block's address
 * and the file position of its first sample are equal modulo 64 (a block
 * whose size is a multiple of 64 bytes keeps the next one so placed). It
 * takes 1.5 to 3 times as long when the address lies 1 to 31 bytes below
 * that position modulo 4096 for a write, or 1 to 31 bytes above it for a
 * read. Behind the 44-byte header a page-aligned block is well placed; one
 * 16 bytes past a page boundary, where malloc puts large blocks, is written
 * at a slow distance; one 44 bytes past a 64-byte boundary is well placed
 * for reads and writes alike. */

/* Writes Count raw 32-bit floats at the current position; returns the whole
 * items written (fewer on failure: errno, or GetLastError(), tells why).
 * Count must stay below 2^30. */
PLENVOX_API uint32_t PLENVOX_CALL WriteFloatBlock(PlenvoxHandle Handle,
                                                  const float *Src, uint32_t Count);

/* Writes Count integer slots as items of Header->nBlockAlign bytes, placed by
 * Header->wBitsPerSample; returns the items written whole (fewer on failure).
 * 0 when the header's block align is 0 or wider than a slot's room. */
PLENVOX_API uint32_t PLENVOX_CALL WriteIntBlock(PlenvoxHandle Handle,
                                                const int32_t *Src, uint32_t Count,
                                                const WaveHeader *Header);

/* Float samples to integer slots: x * 2^31 truncated towards zero, saturated
 * at the slot range: +1.0 and above (+inf too) give 0x7FFFFFFF, below -1.0
 * (-inf too) 0x80000000, NaN (quiet or signalling) 0. Never traps, whatever
 * floating-point exceptions the caller has unmasked: the only flag it raises
 * is inexact, when the product of a sample inside the range has a fraction,
 * and the values and flags are those of converting item by item, for any
 * Count. Src and Dest may be the same block. Unused is not read. */
PLENVOX_API void PLENVOX_CALL Float2IntBlock(const float *Src, int32_t *Dest,
                                             uint32_t Count, uint32_t Unused);

/* Integer slots to float samples: v / 2^31, rounded to nearest. Src and Dest
 * may be the same block. Unused is not read. */
PLENVOX_API void PLENVOX_CALL Int2FloatBlock(const int32_t *Src, float *Dest,
                                             uint32_t Count, uint32_t Unused);

/* Reads up to Count raw 32-bit floats; returns the whole items read (fewer
 * at the end of the file, 0 on failure). The bytes of a float cut off by the
 * end of the file land in Dest as well. Count must stay below 2^30. */
PLENVOX_API uint32_t PLENVOX_CALL ReadFloatBlock(PlenvoxHandle Handle,
                                                 float *Dest, uint32_t Count);

/* Reads up to Count items of Header->nBlockAlign bytes into integer slots;
 * returns the whole items stored (fewer at the end of the file or on a failed
 * read). An item cut off by the end of the file is not stored (its bytes
 * are consumed). 0 when the block align is 0 or wider than a slot's room. */
PLENVOX_API uint32_t PLENVOX_CALL ReadIntBlock(PlenvoxHandle Handle,
                                               int32_t *Dest, uint32_t Count,
                                               const WaveHeader *Header);

/* ---- Wave header and file access ---- */

/* Completes the identifiers and sizes of *Header and writes it at the start
 * of the file; the data chunk is given nBlockAlign * SampleCount * nChannels
 * bytes, and the identifiers are set also on failure. An odd fmtSize is
 * followed by a zero pad byte. Returns the position after the header (44 for
 * fmtSize 16, 46 for 17 and 18; on a handle without a position, such as a
 * pipe, what GetFilePointer gives there: 4294967295 once every byte is
 * written), or 0 after writing one "*ERROR*: " line to
 * standard output: when a write fails, and, with nothing written, when
 * fmtSize is above 18 or the sizes for SampleCount do not fit in 32 bits.
 * The line never goes into the file being written, even when standard
 * output is that very file. */
PLENVOX_API uint32_t PLENVOX_CALL WriteWaveHeader(PlenvoxHandle Handle,
                                                  WaveHeader *Header,
                                                  uint32_t SampleCount);

/* Walks the chunks from the start of the file into the caller's *Header,
 * which it does not clear and changes also on failure. Returns the position
 * of the first sample byte, or 0. *SampleCount is dataSize / (nBlockAlign *
 * nChannels) for format codes 1 and 3, otherwise 0, and 0 on failure. The
 * walk ends with 0 where it would reach position 4294967295. A handle
 * without a position (a pipe) is read from where it is, in requests of
 * exactly the header's pieces, so the samples follow; the result is then
 * what GetFilePointer gives there (4294967295), and a chunk that must be
 * skipped ends the walk with 0. Only disk files are read ahead. */
PLENVOX_API uint32_t PLENVOX_CALL ReadWaveHeader(PlenvoxHandle Handle,
                                                 WaveHeader *Header,
                                                 uint32_t *SampleCount);

/* Opens a file for writing only, with nobody else allowed in. Overwrite
 * nonzero truncates an existing file; zero fails when the file exists.
 * Returns the invalid handle on failure (errno, or GetLastError(), tells
 * why). The caller owns the handle and closes it. */
PLENVOX_API PlenvoxHandle PLENVOX_CALL CreateSampleFile(const char *FileName,
                                                        uint8_t Overwrite);

/* Opens an existing file for reading only; others may read it meanwhile.
 * Returns the invalid handle on failure (errno, or GetLastError(), tells
 * why). The caller owns the handle and closes it. */
PLENVOX_API PlenvoxHandle PLENVOX_CALL OpenSampleFile(const char *FileName);

/* Current position in bytes from the start of the file, or 4294967295 (also
 * when the position lies beyond the 32-bit range). */
PLENVOX_API uint32_t PLENVOX_CALL GetFilePointer(PlenvoxHandle Handle);

/* Moves by Distance bytes; returns the new position, or 4294967295 with the
 * position unchanged when the result would be negative or not below
 * 4294967295. A move from a position at or beyond 4294967295 back into the
 * range succeeds. */
PLENVOX_API uint32_t PLENVOX_CALL MoveFilePointer(PlenvoxHandle Handle,
                                                  int32_t Distance);

/* Moves to the start of the file: 0, or 4294967295. */
PLENVOX_API uint32_t PLENVOX_CALL ResetFilePointer(PlenvoxHandle Handle);

/* ---- The WAV files people have ----
 *
 * The exports read and write the files that recorders, editors and
 * converters write, beyond one channel of 16 or 24 bits; the tests run each
 * of the ways below as it stands here.
 *
 * Raw words. A record with nBlockAlign 4 and wBitsPerSample 32 makes the
 * integer transfers move little-endian 32-bit words as they are: the way to
 * read and patch header fields on the caller's own handle.
 *
 *     static int read_words(PlenvoxHandle file, uint32_t position,
 *                           int32_t *words, uint32_t count)
 *     {
 *         WaveHeader raw = {0};
 *         raw.nBlockAlign = 4;
 *         raw.wBitsPerSample = 32;
 *         return ResetFilePointer(file) == 0 &&
 *                MoveFilePointer(file, (int32_t)position) == position &&
 *                ReadIntBlock(file, words, count, &raw) == count;
 *     }
 *
 * write_words is the same with WriteIntBlock.
 *
 * Interleaved channels (stereo and more). A file's nBlockAlign is one frame,
 * every channel's sample of one instant; the integer transfers use only
 * nBlockAlign and wBitsPerSample of the record they are given. Pass a copy
 * whose nBlockAlign is one channel's bytes, and the items are the samples in
 * channel order, frame after frame (left, right, left, ... for stereo):
 *
 *     WaveHeader channel = header;
 *     channel.nBlockAlign = header.nBlockAlign / header.nChannels;
 *     got = ReadIntBlock(file, slots, frames * header.nChannels, &channel);
 *
 * and the same copy for WriteIntBlock; float files need no copy, as the float
 * transfers move frames * nChannels floats. The frames of a file are
 * dataSize / nBlockAlign: ReadWaveHeader's SampleCount divides by nChannels
 * once more, and WriteWaveHeader gives the data chunk nBlockAlign *
 * SampleCount * nChannels bytes. So with more than one channel, write the
 * header with SampleCount 0 and then set the two sizes with raw words (for
 * fmtSize 16 or 18), which leaves the position right after the header:
 *
 *     uint32_t data = header.nBlockAlign * frames;
 *     int32_t riff = (int32_t)(header.fmtSize + 20 + data);
 *     int32_t size = (int32_t)data;
 *     ok = write_words(file, 4, &riff, 1) &&
 *          write_words(file, header.fmtSize + 24, &size, 1);
 *
 * 8-bit files hold unsigned bytes, 128 the silence. ReadIntBlock puts the
 * byte b at bits 16 to 23, so the slot is b * 65536; (slot - 8388608) * 256
 * is the sample as a slot of the full range, for Int2FloatBlock. The way
 * back, from a slot v of Float2IntBlock: ((v >> 24) + 128) * 65536 for
 * WriteIntBlock (with an arithmetic shift, as every common compiler does).
 *
 * 32-bit integer files (wBitsPerSample 32, 4 bytes a channel): the slot is
 * the sample as it is; 32-bit float files (wFormatTag 3) go through the float
 * transfers. 64-bit floats have no transfer.
 *
 * Extensible files (wFormatTag 65534, written for more than two channels or
 * more than 16 bits): the format chunk has 40 bytes, of which the walk reads
 * the first 16, and SampleCount is 0; the frames are dataSize / nBlockAlign
 * as above. The sample kind is the SubFormat, the 16 bytes at offset 24 of
 * the format body: its first two bytes are the plain code (1 integer, 3
 * float), the other 14 are 00 00 00 00 10 00 80 00 00 AA 00 38 9B 71, so as
 * raw words c, 0x00100000, 0xAA000080, 0x719B3800 for code c. Most
 * writers put the format chunk first, at offset 12, and the SubFormat at
 * offset 44; where the first chunk is another one, walk the chunk headers
 * (identifier and size, two words) from 12. Go back to the data start
 * (ResetFilePointer, MoveFilePointer) before reading the samples.
 *
 * Streamed files: a writer that cannot seek back (to a pipe) leaves dataSize
 * at 0, 0xFFFFFFFF or 0x7FFFF000. Take the frames from the file's length
 * (fstat() on POSIX, GetFileSizeEx() on Windows): (length - data start) /
 * nBlockAlign; and on a pipe read until a transfer gives fewer items than
 * asked. A pipe's header is read where it needs no skip (a format chunk of
 * 16 bytes right before the data chunk); otherwise copy the header's bytes to
 * a file of your own and read it there. */

/* ---- Version ---- */

/* Stores 0x0050 into *Version and returns the library's constant version
 * text, valid while the library is loaded. */
PLENVOX_API const char *PLENVOX_CALL GetEngineVersion(uint16_t *Version);

#ifdef __cplusplus
}
#endif

#endif /* PLENVOX_H */
