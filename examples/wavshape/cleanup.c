/* cleanup.c - removal of the temporary output on a signal that ends the
 * program. */
#define _POSIX_C_SOURCE 200809L

#include "cleanup.h"

#include <pthread.h>
#include <stddef.h>
#include <unistd.h>

static const int Signals[] = {SIGINT, SIGTERM, SIGHUP};
enum { SignalCount = sizeof Signals / sizeof Signals[0] };

/* Written only while the signals are held back, so the handler reads it
 * whole. */
static const char *volatile armed;

static void signal_set(sigset_t *set)
{
    sigemptyset(set);
    for (int i = 0; i < SignalCount; ++i)
        sigaddset(set, Signals[i]);
}

/* unlink and raise are async-signal-safe. SA_RESETHAND has put the default
 * action back; the signal raised here waits until the handler returns, and
 * then ends the program. */
static void on_signal(int signal)
{
    if (armed != NULL)
        unlink(armed);
    raise(signal);
}

void cleanup_install(void)
{
    struct sigaction action;
    action.sa_handler = on_signal;
    action.sa_flags = SA_RESETHAND;
    /* One handler at a time: a second signal waits and ends the program. */
    signal_set(&action.sa_mask);
    for (int i = 0; i < SignalCount; ++i) {
        struct sigaction before;
        if (sigaction(Signals[i], NULL, &before) == 0 && before.sa_handler != SIG_IGN)
            sigaction(Signals[i], &action, NULL);
    }
}

/* The calling thread's mask: the shaping threads (threads.c) keep every
 * signal blocked, so a signal held back here waits for this thread. */
void cleanup_hold(sigset_t *saved)
{
    sigset_t set;
    signal_set(&set);
    pthread_sigmask(SIG_BLOCK, &set, saved);
}

void cleanup_release(const sigset_t *saved)
{
    pthread_sigmask(SIG_SETMASK, saved, NULL);
}

void cleanup_arm(const char *name)
{
    armed = name;
}

void cleanup_disarm(void)
{
    armed = NULL;
}
