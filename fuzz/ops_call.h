// ops_call.h - one call of the library as fuzz_ops' caller makes it: with
// the errno it leaves before the call and the floating-point exceptions it
// unmasks for the time of the call.
#pragma once

#include <cerrno>
#include <cfenv>

namespace opsfuzz {

// What the caller sets up around every call (Op::Caller).
struct Caller {
    int errnoBefore = EDOM;   // errno as the caller leaves it before a call
    int traps = 0;            // the exceptions the caller unmasks
};

// Flags left from the target's own arithmetic are cleared first, as the x87
// unit would trap on them at once.
class CallerTraps {
public:
    explicit CallerTraps(int traps) : traps_(traps)
    {
        if (traps_ != 0) {
            std::feclearexcept(FE_ALL_EXCEPT);
            feenableexcept(traps_);
        }
    }
    ~CallerTraps()
    {
        if (traps_ != 0) {
            fedisableexcept(traps_);
            std::feclearexcept(FE_ALL_EXCEPT);
        }
    }
    CallerTraps(const CallerTraps &) = delete;
    CallerTraps &operator=(const CallerTraps &) = delete;

private:
    int traps_;
};

template <class Call>
auto call(const Caller &caller, Call c)
{
    const CallerTraps traps(caller.traps);
    errno = caller.errnoBefore;
    return c();
}

} // namespace opsfuzz
