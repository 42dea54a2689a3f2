/* threads.c - the pool of threads that share out a block's items.
 *
 * One block at a time: the calling thread cuts it into a few slices per
 * thread, and every thread, the calling one too, takes the next slice
 * until none is left; the calling thread then waits for those still being
 * worked on. Slices taken rather than one fixed share each: on a busy
 * machine a worker may get its processor late, and the others then do its
 * part instead of waiting for it. */
#define _POSIX_C_SOURCE 200809L

#include "threads.h"

#include <signal.h>
#include <unistd.h>

/* Slices per thread and block: enough for the others to make up for a
 * late one, few enough that taking them costs nothing beside the work. */
enum { SlicesPerThread = 4 };

/* Slices hold a multiple of this many items: 64 bytes of 4-byte items, so
 * that two threads never write into the same cache line. */
enum { SliceAlign = 16 };

unsigned pool_threads_available(void)
{
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    if (online < 1)
        return 1;
    return online < PoolMaxThreads ? (unsigned)online : PoolMaxThreads;
}

/* Takes the next slice of the block and works on it; the lock is held on
 * entry and on return. */
static void run_next_slice(ThreadPool *pool)
{
    size_t begin = pool->taken++ * pool->sliceItems;
    size_t end = pool->count - begin < pool->sliceItems ? pool->count : begin + pool->sliceItems;
    /* The block stays as it is until this slice is counted done. */
    pthread_mutex_unlock(&pool->lock);
    pool->work(pool->job, begin, end);
    pthread_mutex_lock(&pool->lock);
    if (++pool->done == pool->slices)
        pthread_cond_signal(&pool->finished);
}

static void *worker_main(void *argument)
{
    ThreadPool *pool = argument;
    pthread_mutex_lock(&pool->lock);
    for (;;) {
        while (pool->taken == pool->slices && !pool->quit)
            pthread_cond_wait(&pool->wake, &pool->lock);
        if (pool->quit)
            break;
        run_next_slice(pool);
    }
    pthread_mutex_unlock(&pool->lock);
    return NULL;
}

void pool_start(ThreadPool *pool, unsigned threads)
{
    pool->threads = 1;
    pool->synchronised = 0;
    pool->slices = 0;
    pool->taken = 0;
    pool->done = 0;
    pool->quit = 0;
    if (threads > PoolMaxThreads)
        threads = PoolMaxThreads;
    if (threads < 2)
        return;
    if (pthread_mutex_init(&pool->lock, NULL) != 0)
        return;
    if (pthread_cond_init(&pool->wake, NULL) != 0) {
        pthread_mutex_destroy(&pool->lock);
        return;
    }
    if (pthread_cond_init(&pool->finished, NULL) != 0) {
        pthread_cond_destroy(&pool->wake);
        pthread_mutex_destroy(&pool->lock);
        return;
    }
    pool->synchronised = 1;
    /* The workers start with every signal blocked and keep them so: the
     * calling thread alone takes SIGINT, SIGTERM and SIGHUP, whose handler
     * removes the temporary output (cleanup.c), and holds them back where
     * it must. */
    sigset_t all, saved;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &saved);
    for (unsigned i = 0; i + 1 < threads; ++i) {
        if (pthread_create(&pool->workers[i], NULL, worker_main, pool) != 0)
            break;
        pool->threads = i + 2;
    }
    pthread_sigmask(SIG_SETMASK, &saved, NULL);
}

void pool_share(ThreadPool *pool, SliceWork *work, void *job, size_t count)
{
    if (count == 0)
        return;
    if (pool->threads == 1) {
        work(job, 0, count);
        return;
    }
    size_t wanted = (size_t)pool->threads * SlicesPerThread;
    size_t items = (count + wanted - 1) / wanted;
    items = (items + SliceAlign - 1) / SliceAlign * SliceAlign;

    pthread_mutex_lock(&pool->lock);
    pool->work = work;
    pool->job = job;
    pool->count = count;
    pool->sliceItems = items;
    pool->slices = (unsigned)((count + items - 1) / items);
    pool->taken = 0;
    pool->done = 0;
    pthread_cond_broadcast(&pool->wake);
    while (pool->taken < pool->slices)
        run_next_slice(pool);
    while (pool->done < pool->slices)
        pthread_cond_wait(&pool->finished, &pool->lock);
    pthread_mutex_unlock(&pool->lock);
}

void pool_stop(ThreadPool *pool)
{
    if (!pool->synchronised)
        return;
    pthread_mutex_lock(&pool->lock);
    pool->quit = 1;
    pthread_cond_broadcast(&pool->wake);
    pthread_mutex_unlock(&pool->lock);
    /* The workers wait, or finish a slice: the joins are short. */
    for (unsigned i = 0; i + 1 < pool->threads; ++i)
        pthread_join(pool->workers[i], NULL);
    pthread_cond_destroy(&pool->finished);
    pthread_cond_destroy(&pool->wake);
    pthread_mutex_destroy(&pool->lock);
    pool->synchronised = 0;
    pool->threads = 1;
}
