// The engine's file layer on the Win32 API.
#include "fileio.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace plenvox::fileio {

namespace {

// One request moves at most what a DWORD counts.
DWORD requestSize(size_t size)
{
    return size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
}

// SetFilePointer with the high part: INVALID_SET_FILE_POINTER is also the low
// half of a valid position, so only the error code tells a failure.
bool movePointer(HANDLE handle, uint64_t distance, DWORD method, uint64_t *position)
{
    LONG high = static_cast<LONG>(distance >> 32);
    const DWORD low = SetFilePointer(handle, static_cast<LONG>(distance & 0xFFFFFFFFu),
                                     &high, method);
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR)
        return false;
    if (position)
        *position = (static_cast<uint64_t>(static_cast<DWORD>(high)) << 32) | low;
    return true;
}

} // namespace

PlenvoxHandle openForReading(const char *fileName)
{
    return CreateFileA(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

PlenvoxHandle createForWriting(const char *fileName, bool overwrite)
{
    return CreateFileA(fileName, GENERIC_WRITE, 0, nullptr,
                       overwrite ? CREATE_ALWAYS : CREATE_NEW,
                       FILE_ATTRIBUTE_ARCHIVE | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

bool readSome(PlenvoxHandle handle, void *buffer, size_t size, size_t *done)
{
    DWORD got = 0;
    const bool ok = ReadFile(handle, buffer, requestSize(size), &got, nullptr);
    *done = ok ? got : 0;
    return ok;
}

bool writeSome(PlenvoxHandle handle, const void *buffer, size_t size, size_t *done)
{
    DWORD put = 0;
    const bool ok = WriteFile(handle, buffer, requestSize(size), &put, nullptr);
    *done = ok ? put : 0;
    return ok;
}

bool getPosition(PlenvoxHandle handle, uint64_t *position)
{
    return movePointer(handle, 0, FILE_CURRENT, position);
}

bool setPosition(PlenvoxHandle handle, uint64_t position)
{
    return movePointer(handle, position, FILE_BEGIN, nullptr);
}

ErrorCode lastError()
{
    return GetLastError();
}

void setLastError(ErrorCode code)
{
    SetLastError(code);
}

size_t errorText(ErrorCode code, char *buffer, size_t size)
{
    if (size == 0)
        return 0;
    // Straight into the caller's buffer: the system's own allocation
    // (FORMAT_MESSAGE_ALLOCATE_BUFFER) would take memory from the heap inside
    // an export. A text longer than the buffer, or none, leaves it empty; the
    // caller's error code still tells why the engine failed.
    const DWORD saved = GetLastError();
    const DWORD limit = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
    // The length returned leaves room for the terminating zero.
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, buffer, limit, nullptr);
    SetLastError(saved);
    // The system's texts end with "\r\n"; the caller ends the line itself.
    while (length > 0 && (buffer[length - 1] == '\n' || buffer[length - 1] == '\r'))
        --length;
    buffer[length] = '\0';
    return length;
}

namespace {

// Whether two handles lead to the same file: the same volume and file index.
bool sameFile(HANDLE a, HANDLE b)
{
    if (a == b)
        return true;
    BY_HANDLE_FILE_INFORMATION first, second;
    return GetFileInformationByHandle(a, &first) && GetFileInformationByHandle(b, &second)
           && first.dwVolumeSerialNumber == second.dwVolumeSerialNumber
           && first.nFileIndexHigh == second.nFileIndexHigh
           && first.nFileIndexLow == second.nFileIndexLow;
}

} // namespace

void writeStandardOutput(const char *text, size_t length, PlenvoxHandle file)
{
    // Keep the caller's error code: it still tells why the engine failed.
    const DWORD saved = GetLastError();
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out != nullptr && out != INVALID_HANDLE_VALUE && !sameFile(out, file)) {
        DWORD written = 0;
        WriteFile(out, text, requestSize(length), &written, nullptr);
    }
    SetLastError(saved);
}

// Windows raises no signal for a failed write.
WriteSignalGuard::WriteSignalGuard() = default;
WriteSignalGuard::~WriteSignalGuard() = default;
void WriteSignalGuard::failed(ErrorCode) {}

bool isDiskFile(PlenvoxHandle handle)
{
    // Pipes and character devices say FILE_TYPE_PIPE or FILE_TYPE_CHAR; a
    // synchronous pipe may even take a new position without moving.
    const DWORD saved = GetLastError();
    const bool disk = GetFileType(handle) == FILE_TYPE_DISK;
    SetLastError(saved);
    return disk;
}

} // namespace plenvox::fileio
