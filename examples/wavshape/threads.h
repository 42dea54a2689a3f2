/* threads.h - a small pool of threads that share out the work on a block of
 * items in contiguous slices, the calling thread among them.
 *
 * The workers only compute: they take no signals, read and write no files
 * and never fail, so stopping the pool is always a plain join. */
#ifndef WAVSHAPE_THREADS_H
#define WAVSHAPE_THREADS_H

#include <pthread.h>
#include <stddef.h>

/* The most threads a pool runs, the calling thread included. */
enum { PoolMaxThreads = 4 };

/* The work on items [begin, end) of a block; job is what pool_share was
 * given. Slices of one block are disjoint and run at the same time. */
typedef void SliceWork(void *job, size_t begin, size_t end);

typedef struct ThreadPool {
    unsigned threads;        /* running, the calling thread included */
    int synchronised;        /* the lock and conditions below exist */
    pthread_t workers[PoolMaxThreads - 1];
    pthread_mutex_t lock;    /* guards the fields below */
    pthread_cond_t wake;     /* a slice to take, or quit */
    pthread_cond_t finished; /* every slice of the block is done */
    SliceWork *work;
    void *job;
    size_t count;            /* the block's items */
    size_t sliceItems;
    unsigned slices;         /* of the block */
    unsigned taken;          /* slices handed out so far */
    unsigned done;           /* and those finished */
    int quit;
} ThreadPool;

/* The threads worth starting on this machine: up to PoolMaxThreads, one
 * per online CPU. */
unsigned pool_threads_available(void);

/* Starts up to threads - 1 workers; with fewer (a thread that cannot be
 * created) the pool runs on those it has, down to the calling thread
 * alone. The pool must stay in place until pool_stop. */
void pool_start(ThreadPool *pool, unsigned threads);

/* Runs work on items [0, count), split among the pool's threads, and
 * returns when every slice is done. */
void pool_share(ThreadPool *pool, SliceWork *work, void *job, size_t count);

/* Ends and joins the workers. */
void pool_stop(ThreadPool *pool);

#endif
