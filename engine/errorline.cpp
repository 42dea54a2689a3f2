// The "*ERROR*: " line.
#include "errorline.h"

#include <cstring>

namespace plenvox {

namespace {
#if defined(_WIN32)
constexpr char kLineEnd[] = "\r\n";
#else
constexpr char kLineEnd[] = "\n";
#endif
} // namespace

void writeErrorLine(fileio::ErrorCode code, PlenvoxHandle file)
{
    static constexpr char kPrefix[] = "*ERROR*: ";
    constexpr size_t kPrefixLength = sizeof kPrefix - 1;
    // Built whole first: one write keeps lines of several threads apart.
    constexpr size_t kLineEndLength = sizeof kLineEnd - 1;
    char line[kPrefixLength + 512 + kLineEndLength];
    std::memcpy(line, kPrefix, kPrefixLength);
    size_t length = kPrefixLength;
    // errorText ends its text with a zero, which the line end replaces.
    length += fileio::errorText(code, line + length, sizeof line - length - kLineEndLength + 1);
    std::memcpy(line + length, kLineEnd, kLineEndLength);
    length += kLineEndLength;
    fileio::writeStandardOutput(line, length, file);
}

} // namespace plenvox
