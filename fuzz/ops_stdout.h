// ops_stdout.h - the library's standard output in fuzz_ops: an in-memory
// file, so that its error lines can be read back.
#pragma once

#include "check.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace opsfuzz {

// Made and put on descriptor 1 at the first call.
inline int standardOutput()
{
    static const int fd = [] {
        const int f = memfd_create("plenvox-fuzz-ops-stdout", MFD_CLOEXEC);
        FUZZ_CHECK(f >= 0);
        std::fflush(stdout);
        FUZZ_CHECK(dup2(f, STDOUT_FILENO) == STDOUT_FILENO);
        return f;
    }();
    return fd;
}

// Empties it; descriptor 1 shares its position when it leads there.
inline void clearStandardOutput()
{
    FUZZ_CHECK(ftruncate(standardOutput(), 0) == 0);
    FUZZ_CHECK(lseek(standardOutput(), 0, SEEK_SET) == 0);
}

inline std::string contentsOf(int fd, uint64_t from, size_t size)
{
    std::string s(size, '\0');
    size_t done = 0;
    while (done < size) {
        const ssize_t n = pread(fd, s.data() + done, size - done, static_cast<off_t>(from + done));
        FUZZ_CHECK(n > 0);
        done += static_cast<size_t>(n);
    }
    return s;
}

} // namespace opsfuzz
