// errorline.h - the engine's one diagnostic: "*ERROR*: " and the system's
// message text, as one line on standard output.
#pragma once

#include "fileio.h"

#if !defined(_WIN32)
#include <cerrno>
#endif

namespace plenvox {

// The system's codes for the failures the engine finds itself.
#if defined(_WIN32)
inline constexpr fileio::ErrorCode kInvalidArgument = 87;   // ERROR_INVALID_PARAMETER
inline constexpr fileio::ErrorCode kFileTooLarge = 223;     // ERROR_FILE_TOO_LARGE
#else
inline constexpr fileio::ErrorCode kInvalidArgument = EINVAL;
inline constexpr fileio::ErrorCode kFileTooLarge = EFBIG;
#endif

// Writes the line for code in one request, never into `file` (the file
// being written); never fails the caller.
void writeErrorLine(fileio::ErrorCode code, PlenvoxHandle file);

} // namespace plenvox
