// ops_memory.h - the caller's memory that fuzz_ops hands the library: blocks
// with guard words behind them, and a huge source for huge writes.
#pragma once

#include "check.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

namespace opsfuzz {

constexpr size_t kGuard = 8;                  // guard words after every block

// All of a block is one filler byte: a store the library does not report
// shows as a changed byte (unless it stores the filler itself).
constexpr unsigned char kFiller = 0xA5;

template <class T>
struct Block {
    std::unique_ptr<T[]> words;
    size_t size;              // in bytes, the guard words included

    explicit Block(size_t n) : words(new T[n + kGuard]), size((n + kGuard) * sizeof(T))
    {
        std::memset(words.get(), kFiller, size);
    }
    T *data() { return words.get(); }
    const unsigned char *bytes() const { return reinterpret_cast<const unsigned char *>(words.get()); }
    // Whether every byte from `from` on is still filler.
    bool untouchedFrom(size_t from) const
    {
        static const std::vector<unsigned char> filler(4096, kFiller);
        for (size_t at = from; at < size; at += filler.size())
            if (std::memcmp(bytes() + at, filler.data(), std::min(filler.size(), size - at)) != 0)
                return false;
        return true;
    }
};

// One large region of the address space, reserved but not backed: only the
// pages written to or read become memory.
inline unsigned char *hugeSource()
{
    static unsigned char *p = [] {
        void *m = mmap(nullptr, (size_t{1} << 34) + 4096, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        FUZZ_CHECK(m != MAP_FAILED);
        return static_cast<unsigned char *>(m);
    }();
    return p;
}

} // namespace opsfuzz
