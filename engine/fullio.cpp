// Whole transfers over the file layer.
#include "fullio.h"

#include <algorithm>

namespace plenvox {

namespace {
// Requests stay below what every system takes in one call.
constexpr size_t kLargestRequest = size_t{1} << 30;
}

Transfer readFull(PlenvoxHandle handle, void *buffer, size_t size)
{
    auto *bytes = static_cast<unsigned char *>(buffer);
    size_t total = 0;
    while (total < size) {
        size_t done = 0;
        // The cap makes a 3 GiB read take at least three requests. On failure, total counts only
        // the earlier ones.
        if (!fileio::readSome(handle, bytes + total, std::min(size - total, kLargestRequest), &done))
            return {total, true};
        // A short count with failed false tells the caller that the file ended.
        if (done == 0)
            break;
        total += done;
    }
    return {total, false};
}

Transfer writeFull(PlenvoxHandle handle, const void *buffer, size_t size)
{
    const auto *bytes = static_cast<const unsigned char *>(buffer);
    size_t total = 0;
    // A size of zero skips the loop: no request is made and the result is zero bytes, not failed.
    while (total < size) {
        size_t done = 0;
        if (!fileio::writeSome(handle, bytes + total, std::min(size - total, kLargestRequest), &done)
            || done == 0)
            return {total, true};
        total += done;
    }
    return {total, false};
}

} // namespace plenvox
