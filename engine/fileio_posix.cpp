// fileio_posix.cpp - the file layer on POSIX systems (Linux).
//
// The sharing rules (readers share a file, a writer has it alone) are kept
// with open-file-description locks on regular files. They are advisory: they
// keep out other handles of this library and any program that takes such
// locks itself, not a program that simply opens the file.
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

// Makes a freshly opened descriptor ready for the caller: blocking again (it
// was opened non-blocking so that a FIFO without a peer cannot hold the
// caller in open()), and, for a regular file, under the sharing lock.
// Devices, FIFOs and sockets take no lock: one holder would shut out every
// other process. Fills *info with what the file is.
bool prepare(int fd, short lockType, struct stat *info)
{
    if (fstat(fd, info) != 0 || fcntl(fd, F_SETFL, 0) != 0)
        return false;
    if (S_ISREG(info->st_mode) && !lockWholeFile(fd, lockType))
        return false;
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return true;
}

} // namespace

PlenvoxHandle openForReading(const char *fileName)
{
    const int fd = open(fileName, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return PLENVOX_INVALID_HANDLE;
    struct stat info {};
    if (!prepare(fd, F_RDLCK, &info))
        return closeAndFail(fd);
    return fd;
}

PlenvoxHandle createForWriting(const char *fileName, bool overwrite)
{
    // No O_TRUNC: the file is cut only once this handle holds the lock, so
    // that a file another handle is using is left as it is. Non-blocking, a
    // FIFO nobody reads fails at once (ENXIO).
    const int flags =
        O_WRONLY | O_CLOEXEC | O_CREAT | O_NONBLOCK | (overwrite ? 0 : O_EXCL);
    const int fd = open(fileName, flags, 0666);
    if (fd < 0)
        return PLENVOX_INVALID_HANDLE;
    struct stat info {};
    if (!prepare(fd, F_WRLCK, &info))
        return closeAndFail(fd);
    // Like O_TRUNC, only regular files are cut; devices such as /dev/null
    // are opened as they are.
    if (S_ISREG(info.st_mode) && info.st_size != 0 && ftruncate(fd, 0) != 0)
        return closeAndFail(fd);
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

namespace {

// Whether two descriptors lead to the same file.
bool sameFile(int a, int b)
{
    struct stat first {}, second {};
    return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_dev == second.st_dev
           && first.st_ino == second.st_ino;
}

void addWriteSignals(sigset_t *set)
{
    sigemptyset(set);
    sigaddset(set, SIGPIPE);
    sigaddset(set, SIGXFSZ);
}

} // namespace

void writeStandardOutput(const char *text, size_t length, PlenvoxHandle file)
{
    const int saved = errno;
    if (!sameFile(STDOUT_FILENO, file)) {
        const WriteSignalGuard guard;
        while (write(STDOUT_FILENO, text, length) < 0 && errno == EINTR) {
        }
    }
    errno = saved;
}

WriteSignalGuard::WriteSignalGuard()
{
    const int saved = errno;
    sigset_t both;
    addWriteSignals(&both);
    blocked_ = pthread_sigmask(SIG_BLOCK, &both, &callerMask_) == 0;
    // A signal the caller lets through cannot be waiting for this thread: it
    // would have been delivered. Only one the caller blocks may be pending.
    if (blocked_ && (sigismember(&callerMask_, SIGPIPE) == 1
                     || sigismember(&callerMask_, SIGXFSZ) == 1)) {
        sigset_t pending;
        sigemptyset(&pending);
        if (sigpending(&pending) == 0) {
            pipePending_ = sigismember(&pending, SIGPIPE) == 1;
            sizePending_ = sigismember(&pending, SIGXFSZ) == 1;
        }
    }
    errno = saved;
}

WriteSignalGuard::~WriteSignalGuard()
{
    if (!blocked_)
        return;
    const int saved = errno;
    // Only a failed write raises either signal, and it leaves EPIPE or
    // EFBIG behind; successful calls need no look at the pending set.
    if (saved == EPIPE || saved == EFBIG) {
        sigset_t pending, raised;
        sigemptyset(&pending);
        sigemptyset(&raised);
        sigpending(&pending);
        if (!pipePending_ && sigismember(&pending, SIGPIPE) == 1)
            sigaddset(&raised, SIGPIPE);
        if (!sizePending_ && sigismember(&pending, SIGXFSZ) == 1)
            sigaddset(&raised, SIGXFSZ);
        int left = (sigismember(&raised, SIGPIPE) == 1) + (sigismember(&raised, SIGXFSZ) == 1);
        const struct timespec now = {0, 0};
        while (left > 0) {
            const int taken = sigtimedwait(&raised, nullptr, &now);
            if (taken > 0) {
                sigdelset(&raised, taken);
                --left;
            }
            else if (errno != EINTR)
                break;
        }
    }
    pthread_sigmask(SIG_SETMASK, &callerMask_, nullptr);
    errno = saved;
}

} // namespace plenvox::fileio
