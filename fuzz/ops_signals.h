// ops_signals.h - the write signals as fuzz_ops' caller sees them: its
// signal mask, and whether SIGPIPE or SIGXFSZ is pending.
#pragma once

#include "check.h"

#include <pthread.h>

#include <csignal>
#include <ctime>

namespace opsfuzz {

struct SignalState {
    bool pending[2];
    sigset_t mask;
};

constexpr int kWriteSignals[2] = {SIGPIPE, SIGXFSZ};

inline SignalState signalState()
{
    SignalState s {};
    FUZZ_CHECK(pthread_sigmask(SIG_SETMASK, nullptr, &s.mask) == 0);
    sigset_t pending;
    sigemptyset(&pending);
    FUZZ_CHECK(sigpending(&pending) == 0);
    for (int i = 0; i < 2; ++i)
        s.pending[i] = sigismember(&pending, kWriteSignals[i]) == 1;
    return s;
}

inline bool sameSignals(const SignalState &a, const SignalState &b)
{
    for (int sig = 1; sig < NSIG; ++sig)
        if (sigismember(&a.mask, sig) != sigismember(&b.mask, sig))
            return false;
    return a.pending[0] == b.pending[0] && a.pending[1] == b.pending[1];
}

// Takes back every write signal pending for this thread.
inline void takePendingSignals()
{
    sigset_t both;
    sigemptyset(&both);
    sigaddset(&both, SIGPIPE);
    sigaddset(&both, SIGXFSZ);
    const struct timespec now = {0, 0};
    sigset_t old;
    pthread_sigmask(SIG_BLOCK, &both, &old);
    while (sigtimedwait(&both, nullptr, &now) > 0) {
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

} // namespace opsfuzz
