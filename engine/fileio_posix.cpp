// fileio_posix.cpp - the file layer on POSIX systems (Linux).
//
// The sharing rules (readers share a file, a writer has it alone) are kept
// with open-file-description locks. They are advisory: they keep out other
// handles of this library and any program that takes such locks itself, not
// a program that simply opens the file.
#include "fileio.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace plenvox::fileio {

namespace {

// Linux transfers at most this much in one request anyway.
constexpr size_t kMaxRequest = 0x7ffff000;

// Locks the whole file, now and as it grows, or fails at once.
bool lockWholeFile(int fd, short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    lock.l_pid = 0;
    if (fcntl(fd, F_OFD_SETLK, &lock) == 0)
        return true;
    // A lock held by another handle reads as "would block", whichever of
    // the two codes the system chose.
    if (errno == EACCES)
        errno = EWOULDBLOCK;
    return false;
}

// Closes fd without losing the error code of what failed before.
PlenvoxHandle closeAndFail(int fd)
{
    const int saved = errno;
    close(fd);
    errno = saved;
    return PLENVOX_INVALID_HANDLE;
}

// The message texts of both strerror_r variants: the XSI one returns an
// error number and fills the buffer, the GNU one returns the text.
[[maybe_unused]] const char *messageOf(int result, const char *buffer)
{
    return result == 0 ? buffer : nullptr;
}

[[maybe_unused]] const char *messageOf(const char *result, const char *)
{
    return result;
}

} // namespace

PlenvoxHandle openForReading(const char *fileName)
{
    const int fd = open(fileName, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return PLENVOX_INVALID_HANDLE;
    if (!lockWholeFile(fd, F_RDLCK))
        return closeAndFail(fd);
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return fd;
}

PlenvoxHandle createForWriting(const char *fileName, bool overwrite)
{
    // No O_TRUNC: the file is cut only once this handle holds the lock, so
    // that a file another handle is using is left as it is.
    const int flags = O_WRONLY | O_CLOEXEC | O_CREAT | (overwrite ? 0 : O_EXCL);
    const int fd = open(fileName, flags, 0666);
    if (fd < 0)
        return PLENVOX_INVALID_HANDLE;
    if (!lockWholeFile(fd, F_WRLCK))
        return closeAndFail(fd);
    // Like O_TRUNC, only regular files are cut; devices such as /dev/null
    // are opened as they are.
    struct stat info {};
    if (fstat(fd, &info) != 0)
        return closeAndFail(fd);
    if (S_ISREG(info.st_mode) && info.st_size != 0 && ftruncate(fd, 0) != 0)
        return closeAndFail(fd);
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return fd;
}

bool readSome(PlenvoxHandle handle, void *buffer, size_t size, size_t *done)
{
    if (size > kMaxRequest)
        size = kMaxRequest;
    ssize_t n;
    do {
        n = read(handle, buffer, size);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        *done = 0;
        return false;
    }
    *done = static_cast<size_t>(n);
    return true;
}

bool writeSome(PlenvoxHandle handle, const void *buffer, size_t size, size_t *done)
{
    if (size > kMaxRequest)
        size = kMaxRequest;
    ssize_t n;
    do {
        n = write(handle, buffer, size);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        *done = 0;
        return false;
    }
    *done = static_cast<size_t>(n);
    return true;
}

bool getPosition(PlenvoxHandle handle, uint64_t *position)
{
    const off_t at = lseek(handle, 0, SEEK_CUR);
    if (at < 0)
        return false;
    *position = static_cast<uint64_t>(at);
    return true;
}

bool setPosition(PlenvoxHandle handle, uint64_t position)
{
    const off_t to = static_cast<off_t>(position);
    if (to < 0 || static_cast<uint64_t>(to) != position) {
        errno = EOVERFLOW;
        return false;
    }
    return lseek(handle, to, SEEK_SET) >= 0;
}

ErrorCode lastError()
{
    return static_cast<ErrorCode>(errno);
}

size_t errorText(ErrorCode code, char *buffer, size_t size)
{
    if (size == 0)
        return 0;
    buffer[0] = '\0';
    char text[256] = {};
    const char *message = messageOf(strerror_r(static_cast<int>(code), text, sizeof text), text);
    if (!message)
        return 0;
    size_t length = std::strlen(message);
    while (length > 0 && (message[length - 1] == '\n' || message[length - 1] == '\r'))
        --length;
    if (length >= size)
        length = size - 1;
    std::memcpy(buffer, message, length);
    buffer[length] = '\0';
    return length;
}

void writeStandardOutput(const char *text, size_t length)
{
    // A closed pipe must not end the process: SIGPIPE is blocked for this
    // thread during the write, and one it raised is taken off again.
    sigset_t pipeOnly;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    sigset_t before;
    if (pthread_sigmask(SIG_BLOCK, &pipeOnly, &before) != 0)
        return;
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    const bool pendingBefore = sigismember(&pending, SIGPIPE) == 1;

    const int saved = errno;
    ssize_t n;
    do {
        n = write(STDOUT_FILENO, text, length);
    } while (n < 0 && errno == EINTR);
    if (n < 0 && errno == EPIPE && !pendingBefore) {
        const struct timespec now = {0, 0};
        while (sigtimedwait(&pipeOnly, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    errno = saved;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

} // namespace plenvox::fileio
