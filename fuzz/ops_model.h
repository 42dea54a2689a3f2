// ops_model.h - the file under test as fuzz_ops expects it to be, and the
// reference walk's view of it through one handle (walk.h).
#pragma once

#include "check.h"
#include "walk.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace opsfuzz {

constexpr size_t kModelMax = size_t{1} << 20; // writes stay below this offset

// memcpy, also for empty vectors, whose data() may be null.
inline void copyBytes(void *to, const void *from, size_t size)
{
    if (size != 0)
        std::memcpy(to, from, size);
}

// The file as it should be: bytes from 0, and for FileKind::Far bytes far
// out, zeros between.
struct Model {
    std::vector<uint8_t> low;
    uint64_t farAt = 0;
    std::vector<uint8_t> far;

    uint64_t size() const
    {
        return far.empty() ? low.size() : std::max<uint64_t>(low.size(), farAt + far.size());
    }
    // The n bytes from p on.
    void copy(uint64_t p, void *out, size_t n) const
    {
        auto *to = static_cast<unsigned char *>(out);
        if (n != 0)
            std::memset(to, 0, n);
        if (p < low.size())
            copyBytes(to, low.data() + p, std::min<uint64_t>(n, low.size() - p));
        if (!far.empty() && p + n > farAt && p < farAt + far.size()) {
            const uint64_t from = std::max(p, farAt);
            const uint64_t end = std::min(p + n, farAt + far.size());
            copyBytes(to + (from - p), far.data() + (from - farAt), end - from);
        }
    }
    std::string bytes(uint64_t p, size_t n) const
    {
        std::string s(n, '\0');
        copy(p, s.data(), n);
        return s;
    }
    void put(uint64_t p, const uint8_t *bytes, size_t n)
    {
        if (n == 0)
            return;
        FUZZ_CHECK(p + n <= kModelMax);
        if (p + n > low.size())
            low.resize(p + n, 0);
        std::memcpy(low.data() + p, bytes, n);
    }
    void clear()
    {
        low.clear();
        far.clear();
    }
};

// The walk's view of the file under test through one handle.
struct ModelSource {
    const Model *model;
    bool readable;
    bool seekable;
    uint64_t seekEnd;
    uint64_t base;        // the stream offset a pipe is at
    uint64_t bad;

    WalkRead read(uint64_t at, void *out, size_t size) const
    {
        if (!readable)
            return {0, true};
        // Up to the bad offset, where the read fails, or up to the end.
        const uint64_t p = base + at;
        const uint64_t end = model->size();
        const uint64_t toEnd = end > p ? end - p : 0;
        const uint64_t toBad = bad >= p ? bad - p : UINT64_MAX;
        const bool fails = toBad < size && toBad <= toEnd;
        const size_t got = static_cast<size_t>(std::min<uint64_t>({size, toEnd, toBad}));
        model->copy(p, out, got);
        return {got, fails};
    }
};

} // namespace opsfuzz
