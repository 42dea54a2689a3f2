// fileio.cpp - what the file layer builds on the single requests, the same
// on every platform.
#include "fileio.h"

#include <algorithm>
#include <cstring>

namespace plenvox::fileio {

namespace {

// Requests stay below what every system takes in one call.
constexpr size_t kLargestRequest = size_t{1} << 30;

#if defined(_WIN32)
constexpr char kLineEnd[] = "\r\n";
#else
constexpr char kLineEnd[] = "\n";
#endif

} // namespace

Transfer readFull(PlenvoxHandle handle, void *buffer, size_t size)
{
    auto *bytes = static_cast<unsigned char *>(buffer);
    size_t total = 0;
    while (total < size) {
        size_t done = 0;
        if (!readSome(handle, bytes + total, std::min(size - total, kLargestRequest), &done))
            return {total, true};
        if (done == 0)
            break;
        total += done;
    }
    return {total, false};
}

Transfer writeFull(PlenvoxHandle handle, const void *buffer, size_t size,
                   WriteSignalGuard &guard)
{
    const auto *bytes = static_cast<const unsigned char *>(buffer);
    size_t total = 0;
    while (total < size) {
        size_t done = 0;
        if (!writeSome(handle, bytes + total, std::min(size - total, kLargestRequest), &done)) {
            guard.failed(lastError());
            return {total, true};
        }
        if (done == 0)
            return {total, true};
        total += done;
    }
    return {total, false};
}

uint32_t movePosition(PlenvoxHandle handle, int64_t distance)
{
    uint64_t current = 0;
    if (!getPosition(handle, &current))
        return PLENVOX_BAD_POSITION;
    // Only the result counts: a move from a position beyond what 32 bits
    // hold succeeds when it lands below PLENVOX_BAD_POSITION.
    const uint64_t magnitude = distance < 0 ? 0 - static_cast<uint64_t>(distance)
                                            : static_cast<uint64_t>(distance);
    if (distance < 0 && magnitude > current)
        return PLENVOX_BAD_POSITION;
    // current is an off_t and distance far inside 32 bits: no overflow.
    const uint64_t target = distance < 0 ? current - magnitude : current + magnitude;
    if (target >= PLENVOX_BAD_POSITION)
        return PLENVOX_BAD_POSITION;
    if (distance != 0 && !setPosition(handle, target))
        return PLENVOX_BAD_POSITION;
    return static_cast<uint32_t>(target);
}

void writeErrorLine(ErrorCode code, PlenvoxHandle file)
{
    static constexpr char kPrefix[] = "*ERROR*: ";
    constexpr size_t kPrefixLength = sizeof kPrefix - 1;
    // Built whole first: one write keeps lines of several threads apart.
    constexpr size_t kLineEndLength = sizeof kLineEnd - 1;
    char line[kPrefixLength + 512 + kLineEndLength];
    std::memcpy(line, kPrefix, kPrefixLength);
    size_t length = kPrefixLength;
    // errorText ends its text with a zero, which the line end replaces.
    length += errorText(code, line + length, sizeof line - length - kLineEndLength + 1);
    std::memcpy(line + length, kLineEnd, kLineEndLength);
    length += kLineEndLength;
    writeStandardOutput(line, length, file);
}

} // namespace plenvox::fileio
