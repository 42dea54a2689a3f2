// fileio.h - the engine's small interface to the operating system's files.
//
// One implementation per platform (fileio_posix.cpp, fileio_win32.cpp); the
// engine calls nothing else of the system for its files. Every call is one
// request to the system: continuing short transfers is the caller's job.
#pragma once

#include "Plenvox.h"

#include <cstddef>
#include <cstdint>

#if !defined(_WIN32)
#include <signal.h>
#endif

namespace plenvox::fileio {

// The system's error code: errno on POSIX, GetLastError() on Windows.
using ErrorCode = uint32_t;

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

// Puts the system's message text for code into buffer, zero-terminated and
// without a line end; returns its length (0 when the system has none).
size_t errorText(ErrorCode code, char *buffer, size_t size);

// Writes text to the process's standard output in one request, without ever
// ending the process (a closed pipe or a missing console is ignored), and
// never into `file`: a caller that closed its standard output may have got
// that very descriptor back as the file being written.
void writeStandardOutput(const char *text, size_t length, PlenvoxHandle file);

// While it lives, a failed write cannot end the process: on POSIX the
// signals a write raises (SIGPIPE for a pipe nobody reads, SIGXFSZ past the
// file size limit) are blocked, and one that a write of this thread raised
// is taken off again before the caller's signal mask comes back. The
// caller's errno is kept as the writes left it. Nothing to do on Windows.
class WriteSignalGuard {
public:
    WriteSignalGuard();
    ~WriteSignalGuard();
    WriteSignalGuard(const WriteSignalGuard &) = delete;
    WriteSignalGuard &operator=(const WriteSignalGuard &) = delete;

private:
#if !defined(_WIN32)
    // The caller's mask, and which of the two signals were pending already.
    sigset_t callerMask_;
    bool pipePending_ = false;
    bool sizePending_ = false;
    bool blocked_ = false;
#endif
};

} // namespace plenvox::fileio
