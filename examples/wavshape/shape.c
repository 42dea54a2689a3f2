/* shape.c - the samples through TanH(BOOST * x), in blocks.
 *
 * Every sample x, as a float in [-1, 1), becomes TanH(BOOST * x): integer
 * samples through Int2FloatBlock, the product rounded to float, Plenvox's
 * TanH, and back through Float2IntBlock; float samples as they are.
 *
 * The integer transfers use only the record's wBitsPerSample and
 * nBlockAlign: given a copy whose nBlockAlign is one sample's bytes, they
 * move the samples of all channels in their order, frames * channels items.
 *
 * 8- and 16-bit samples have only 256 or 65536 values: those are shaped once,
 * in the same steps, into a table that then gives every sample's result.
 * The others share each block's conversions and TanH among a few threads
 * (threads.c), each on its own contiguous slice: every sample's result is
 * a function of that sample alone, so the output is the same bytes. */
#define _POSIX_C_SOURCE 200809L

#include "shape.h"

#include "messages.h"
#include "threads.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

/* Samples per block: from 4096 on, the transfers' fixed cost is small
 * beside the work; 65536 (768 KiB in the three arrays) also makes the
 * threads' hand-over per block small beside their share of it. */
enum { BlockItems = 65536 };

typedef struct Blocks {
    size_t items;       /* whole frames, about BlockItems samples */
    int32_t *slots;     /* integer samples as the transfers move them */
    float *in;          /* samples before TanH */
    float *out;         /* and after */
    int32_t *table;     /* the result slot of every 8- or 16-bit slot */
} Blocks;

static int uses_table(const Format *format)
{
    return format->kind == SampleUnsigned8 || (format->kind == SampleInteger && format->bytes == 2);
}

static void shape_floats(const float *in, float *out, size_t count, float boost)
{
    for (size_t i = 0; i < count; ++i)
        out[i] = TanH(boost * in[i]);
}

/* An 8-bit slot holds byte * 65536, the zero line at 128: centred, it is
 * the signed sample (byte - 128) * 2^24 as a 32-bit slot. */
static int32_t centre_u8(int32_t slot)
{
    return (slot - 8388608) * 256;
}

/* A 32-bit result v back to an 8-bit slot: ((v >> 24) + 128) * 65536, the
 * top byte with its sign bit flipped (no shift of a negative number). */
static int32_t uncentre_u8(int32_t v)
{
    return (int32_t)((((uint32_t)v >> 24) ^ 0x80u) * 65536u);
}

/* The slot that a table index stands for: 16-bit samples fill the slot's
 * top two bytes, 8-bit ones its third byte. */
static int32_t slot_of_index(const Format *format, uint32_t index)
{
    if (format->kind == SampleUnsigned8)
        return centre_u8((int32_t)index * 65536);
    return ((int32_t)index - (index >= 32768 ? 65536 : 0)) * 65536;
}

static uint32_t index_of_slot(int32_t slot)
{
    return (uint32_t)slot >> 16;
}

/* What the slices of a block work on. */
typedef struct ShapeJob {
    Blocks *blocks;
    float boost;
} ShapeJob;

static void shape_float_slice(void *job, size_t begin, size_t end)
{
    const ShapeJob *shape = job;
    shape_floats(shape->blocks->in + begin, shape->blocks->out + begin, end - begin,
                 shape->boost);
}

static void shape_integer_slice(void *job, size_t begin, size_t end)
{
    const ShapeJob *shape = job;
    Blocks *blocks = shape->blocks;
    uint32_t count = (uint32_t)(end - begin);
    Int2FloatBlock(blocks->slots + begin, blocks->in + begin, count, 0);
    shape_floats(blocks->in + begin, blocks->out + begin, count, shape->boost);
    Float2IntBlock(blocks->out + begin, blocks->slots + begin, count, 0);
}

static int32_t *make_table(const Format *format, float boost)
{
    size_t count = format->kind == SampleUnsigned8 ? 256 : 65536;
    int32_t *table = malloc(count * sizeof *table);
    float *x = malloc(count * sizeof *x);
    if (table != NULL && x != NULL) {
        for (size_t i = 0; i < count; ++i)
            table[i] = slot_of_index(format, (uint32_t)i);
        Int2FloatBlock(table, x, (uint32_t)count, 0);
        shape_floats(x, x, count, boost);
        Float2IntBlock(x, table, (uint32_t)count, 0);
        if (format->kind == SampleUnsigned8)
            for (size_t i = 0; i < count; ++i)
                table[i] = uncentre_u8(table[i]);
    }
    free(x);
    return table;
}

static void *page_block(size_t bytes)
{
    void *block = NULL;
    return posix_memalign(&block, 4096, bytes) == 0 ? block : NULL;
}

static void free_blocks(Blocks *blocks)
{
    free(blocks->slots);
    free(blocks->in);
    free(blocks->out);
    free(blocks->table);
}

/* 0, or -1 after reporting. */
static int make_blocks(const Format *format, float boost, Blocks *blocks)
{
    size_t frames = BlockItems / format->channels;
    blocks->items = (frames > 0 ? frames : 1) * format->channels;
    /* Page-aligned: well placed for the float transfers behind a header. */
    blocks->slots = page_block(blocks->items * sizeof *blocks->slots);
    blocks->in = page_block(blocks->items * sizeof *blocks->in);
    blocks->out = page_block(blocks->items * sizeof *blocks->out);
    blocks->table = uses_table(format) ? make_table(format, boost) : NULL;
    if (blocks->slots == NULL || blocks->in == NULL || blocks->out == NULL ||
        (uses_table(format) && blocks->table == NULL)) {
        free_blocks(blocks);
        complain("out of memory");
        return -1;
    }
    return 0;
}

static uint32_t read_items(const Input *input, const WaveHeader *item, Blocks *blocks,
                           uint32_t count)
{
    if (input->format.kind == SampleFloat)
        return ReadFloatBlock(input->handle, blocks->in, count);
    return ReadIntBlock(input->handle, blocks->slots, count, item);
}

static void shape_items(const Format *format, Blocks *blocks, ThreadPool *pool, uint32_t count,
                        float boost)
{
    ShapeJob job = {blocks, boost};
    if (blocks->table != NULL) {
        for (uint32_t i = 0; i < count; ++i)
            blocks->slots[i] = blocks->table[index_of_slot(blocks->slots[i])];
    } else if (format->kind == SampleFloat) {
        pool_share(pool, shape_float_slice, &job, count);
    } else {
        pool_share(pool, shape_integer_slice, &job, count);
    }
}

/* One thread for a table, whose look-ups cost less than handing them out,
 * and for an input of one block or less; a stream's length is unknown. */
static unsigned shaping_threads(const Input *input, uint64_t total)
{
    if (uses_table(&input->format) || (input->bounded && total <= BlockItems))
        return 1;
    return pool_threads_available();
}

static uint32_t write_items(const Output *output, const WaveHeader *item, const Blocks *blocks,
                            uint32_t count)
{
    if (output->format.kind == SampleFloat)
        return WriteFloatBlock(output->handle, blocks->out, count);
    return WriteIntBlock(output->handle, blocks->slots, count, item);
}

int shape_samples(const Input *input, Output *output, float boost, uint64_t *frames,
                  int *endedInFrame)
{
    const Format *format = &input->format;
    const unsigned channels = format->channels;
    WaveHeader item = input->header;
    item.nBlockAlign = (uint16_t)format->bytes;

    *frames = 0;
    *endedInFrame = 0;
    Blocks blocks;
    if (make_blocks(format, boost, &blocks) != 0)
        return -1;

    const uint64_t total = input->bounded ? input->frames * channels : UINT64_MAX;
    ThreadPool pool;
    pool_start(&pool, shaping_threads(input, total));
    Progress progress;
    progress_start(&progress, input->name, input->bounded ? total : 0);
    uint64_t done = 0;
    int result = 0;
    while (done < total) {
        uint32_t want = (uint32_t)(total - done < blocks.items ? total - done : blocks.items);
        errno = 0;
        uint32_t got = read_items(input, &item, &blocks, want);
        if (got < want && errno != 0) {
            complain("cannot read %s: %s", input->name, strerror(errno));
            result = -1;
            break;
        }
        /* A frame cut off by the end of the input is left out. */
        uint32_t whole = got - got % channels;
        *endedInFrame = whole != got;
        if ((done + whole) / channels > output->maxFrames) {
            complain("cannot write %s: more than a WAV file holds (4 GiB)", output->name);
            result = -1;
            break;
        }
        shape_items(format, &blocks, &pool, whole, boost);
        errno = 0;
        if (whole > 0 && write_items(output, &item, &blocks, whole) != whole) {
            complain("cannot write %s: %s", output->name,
                     errno != 0 ? strerror(errno) : "short write");
            result = -1;
            break;
        }
        done += whole;
        progress_update(&progress, done);
        if (got < want)
            break;
    }
    progress_end();
    pool_stop(&pool);
    free_blocks(&blocks);
    *frames = done / channels;
    return result;
}
