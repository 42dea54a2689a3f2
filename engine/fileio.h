// fileio.h - the engine's one interface to the operating system's files.
//
// The engine calls nothing else of the system for its files. The single
// requests are one call to the system each, with one implementation per
// platform (fileio_posix.cpp, fileio_win32.cpp); what is built on them,
// whole transfers, 32-bit positions and the error line, is the same
// everywhere (fileio.cpp).
#pragma once

#include "Plenvox.h"

#include <cstddef>
#include <cstdint>

#if !defined(_WIN32)
#include <cerrno>
#include <signal.h>
#endif

namespace plenvox::fileio {

// The system's error code: errno on POSIX, GetLastError() on Windows.
using ErrorCode = uint32_t;

// The system's codes for the failures the engine finds itself.
#if defined(_WIN32)
inline constexpr ErrorCode kInvalidArgument = 87;   // ERROR_INVALID_PARAMETER
inline constexpr ErrorCode kFileTooLarge = 223;     // ERROR_FILE_TOO_LARGE
#else
inline constexpr ErrorCode kInvalidArgument = EINVAL;
inline constexpr ErrorCode kFileTooLarge = EFBIG;
#endif

// ---- Single requests, per platform ----

// Opens an existing file for reading only, shared with other readers, with
// the sequential-access hint. PLENVOX_INVALID_HANDLE on failure.
PlenvoxHandle openForReading(const char *fileName);

// Opens a file for writing only, shared with nobody. overwrite creates or
// truncates; otherwise the file must not exist yet.
PlenvoxHandle createForWriting(const char *fileName, bool overwrite);

// One read request of up to size bytes. false on failure; otherwise *done
// holds the bytes delivered, 0 at the end of the file.
bool readSome(PlenvoxHandle handle, void *buffer, size_t size, size_t *done);

// One write request of up to size bytes. false on failure; otherwise *done
// holds the bytes written.
bool writeSome(PlenvoxHandle handle, const void *buffer, size_t size, size_t *done);

// The current byte offset from the start of the file.
bool getPosition(PlenvoxHandle handle, uint64_t *position);

// Sets the byte offset from the start of the file.
bool setPosition(PlenvoxHandle handle, uint64_t position);

// The error code of the last failed call on this thread.
ErrorCode lastError();

// Puts code back as this thread's error code, after a request whose failure
// is no failure of the engine's.
void setLastError(ErrorCode code);

// Puts the system's message text for code into buffer, zero-terminated and
// without a line end; returns its length (0 when the system has none).
size_t errorText(ErrorCode code, char *buffer, size_t size);

// Writes text to the process's standard output in one request, without ever
// ending the process (a closed pipe or a missing console is ignored), and
// never into `file`: a caller that closed its standard output may have got
// that very descriptor back as the file being written.
void writeStandardOutput(const char *text, size_t length, PlenvoxHandle file);

// While it lives, a write cannot end or stop the process: on POSIX the
// signals a write may raise (SIGPIPE for a pipe nobody reads, SIGXFSZ past
// the file size limit) and the one that stops a background job writing to
// its terminal (SIGTTOU) are blocked for this thread. Every failed write
// made under the guard is reported to failed(), which takes off the signal
// that this very failure raised, and only that one: signals other processes
// send meanwhile, and those the caller had pending already, stay as they
// are. The caller's signal mask and errno come back as they were. Nothing to
// do on Windows.
class WriteSignalGuard {
public:
    WriteSignalGuard();
    ~WriteSignalGuard();
    WriteSignalGuard(const WriteSignalGuard &) = delete;
    WriteSignalGuard &operator=(const WriteSignalGuard &) = delete;

    // A write request under the guard failed with code.
    void failed(ErrorCode code);

private:
#if !defined(_WIN32)
    // Whether the signal was pending for this thread before the guard (the
    // signal a failed write raises goes to its thread and merges into one
    // already there); Unknown where the system does not say.
    enum class Pending : unsigned char { No, Yes, Unknown };
    static Pending pendingForThread(int signal);
    sigset_t callerMask_;
    Pending pipeBefore_ = Pending::No;
    Pending sizeBefore_ = Pending::No;
#endif
};

// Whether the handle leads to a disk file (a regular file or a block
// device): only there do bytes read ahead stay where they were, for the
// position to be set back to them.
bool isDiskFile(PlenvoxHandle handle);

// ---- Built on the requests, on every platform ----

// The outcome of a whole transfer: the bytes moved, and whether a request
// failed (lastError() then tells why). One request may move fewer bytes than
// asked (a signal, a pipe, a nearly full disk); whole transfers go on until
// everything is moved, the file ends or a request fails.
struct Transfer {
    size_t bytes;
    bool failed;
};

// Reads until size bytes are in, the file ends or a read fails.
Transfer readFull(PlenvoxHandle handle, void *buffer, size_t size);

// Writes until size bytes are out or a write fails, under the caller's
// guard. A write that takes no byte counts as failed, since trying again
// would not end.
Transfer writeFull(PlenvoxHandle handle, const void *buffer, size_t size,
                   WriteSignalGuard &guard);

// Moves the position by distance bytes, also from a position beyond what 32
// bits hold. Returns the new position, or PLENVOX_BAD_POSITION with the
// position unchanged when the result would lie before the start of the file
// or not below PLENVOX_BAD_POSITION.
uint32_t movePosition(PlenvoxHandle handle, int64_t distance);

// The engine's one diagnostic: "*ERROR*: " and the system's message text for
// code, as one line on standard output in one request, never into `file`
// (the file being written); never fails the caller.
void writeErrorLine(ErrorCode code, PlenvoxHandle file);

} // namespace plenvox::fileio
