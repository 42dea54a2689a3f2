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

// Opens without waiting for a peer: non-blocking, a FIFO without its other
// side cannot hold the caller in open(). A file under a lease (a file
// server's oplock or delegation) refuses such an open with EWOULDBLOCK while
// the lease is being given back; only regular files carry leases, and a
// plain open waits for that, which the system bounds by its lease break
// time. Never the caller's controlling terminal: a daemon that opens a
// terminal must not get its hangups and keyboard signals.
int openWithoutHanging(const char *fileName, int flags)
{
    flags |= O_CLOEXEC | O_NOCTTY;
    const int fd = open(fileName, flags | O_NONBLOCK, 0666);
    if (fd >= 0 || errno != EWOULDBLOCK)
        return fd;
    struct stat info {};
    if (stat(fileName, &info) != 0 || !S_ISREG(info.st_mode)) {
        errno = EWOULDBLOCK;
        return -1;
    }
    return open(fileName, flags, 0666);
}

// Makes a freshly opened descriptor ready for the caller: blocking again,
// and, for a regular file, under the sharing lock. Devices, FIFOs and
// sockets take no lock: one holder would shut out every other process. A
// file system without a lock manager (ENOLCK) is used without the lock. A
// directory is refused: no sample function could use it. Fills *info with
// what the file is.
bool prepare(int fd, short lockType, struct stat *info)
{
    if (fstat(fd, info) != 0 || fcntl(fd, F_SETFL, 0) != 0)
        return false;
    if (S_ISDIR(info->st_mode)) {
        errno = EISDIR;
        return false;
    }
    if (S_ISREG(info->st_mode) && !lockWholeFile(fd, lockType) && errno != ENOLCK)
        return false;
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return true;
}

} // namespace

PlenvoxHandle openForReading(const char *fileName)
{
    const int saved = errno;
    const int fd = openWithoutHanging(fileName, O_RDONLY);
    if (fd < 0)
        return PLENVOX_INVALID_HANDLE;
    struct stat info {};
    if (!prepare(fd, F_RDLCK, &info))
        return closeAndFail(fd);
    // Steps that failed on the way (a lease, no lock manager) did not fail
    // the open.
    errno = saved;
    return fd;
}

PlenvoxHandle createForWriting(const char *fileName, bool overwrite)
{
    // No O_TRUNC: the file is cut only once this handle holds the lock, so
    // that a file another handle is using is left as it is. A FIFO nobody
    // reads fails at once (ENXIO).
    const int saved = errno;
    const int fd = openWithoutHanging(fileName, O_WRONLY | O_CREAT | (overwrite ? 0 : O_EXCL));
    if (fd < 0)
        return PLENVOX_INVALID_HANDLE;
    struct stat info {};
    if (!prepare(fd, F_WRLCK, &info))
        return closeAndFail(fd);
    // Like O_TRUNC, only regular files are cut; devices such as /dev/null
    // are opened as they are.
    if (S_ISREG(info.st_mode) && info.st_size != 0 && ftruncate(fd, 0) != 0)
        return closeAndFail(fd);
    errno = saved;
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

void setLastError(ErrorCode code)
{
    errno = static_cast<int>(code);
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

bool isDiskFile(PlenvoxHandle handle)
{
    const int saved = errno;
    struct stat info {};
    const bool disk = fstat(handle, &info) == 0 && (S_ISREG(info.st_mode) || S_ISBLK(info.st_mode));
    errno = saved;
    return disk;
}

namespace {

// Whether two descriptors lead to the same file.
bool sameFile(int a, int b)
{
    struct stat first {}, second {};
    return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_dev == second.st_dev
           && first.st_ino == second.st_ino;
}

// The signals the guard blocks.
void addGuardedSignals(sigset_t *set)
{
    sigemptyset(set);
    sigaddset(set, SIGPIPE);
    sigaddset(set, SIGXFSZ);
    sigaddset(set, SIGTTOU);
}

// The signals pending for this thread alone, as the system reports them in
// the "SigPnd:" line of /proc/thread-self/status (the process-wide ones are
// on the "ShdPnd:" line). Read in small pieces, to keep to little stack.
bool threadPendingMask(uint64_t *mask)
{
    const int fd = open("/proc/thread-self/status", O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    static constexpr char kKey[] = "\nSigPnd:";
    constexpr size_t kKeyLength = sizeof kKey - 1;
    size_t matched = 1;          // the start of the file is a line start
    bool inValue = false, done = false;
    uint64_t value = 0;
    unsigned digits = 0;
    char piece[128];
    ssize_t n;
    // The file system's own file: its reads neither wait nor get interrupted.
    while (!done && (n = read(fd, piece, sizeof piece)) > 0) {
        for (ssize_t i = 0; i < n && !done; ++i) {
            const char c = piece[i];
            if (!inValue) {
                if (c == kKey[matched])
                    inValue = ++matched == kKeyLength;
                else
                    matched = c == '\n' ? 1 : 0;
                continue;
            }
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit >= 0 && digits < 16) {
                value = value << 4 | static_cast<unsigned>(digit);
                ++digits;
            } else if (digit < 0 && ((c != ' ' && c != '\t') || digits > 0)) {
                done = true;
            }
        }
    }
    close(fd);
    const bool found = done && digits != 0;
    if (found)
        *mask = value;
    return found;
}

} // namespace

WriteSignalGuard::Pending WriteSignalGuard::pendingForThread(int signal)
{
    sigset_t any;
    sigemptyset(&any);
    sigpending(&any);    // fails only for a bad address
    // sigpending() tells the thread's and the process's signals together.
    if (sigismember(&any, signal) != 1)
        return Pending::No;
    uint64_t mask = 0;
    if (!threadPendingMask(&mask))
        return Pending::Unknown;
    return (mask >> (signal - 1)) & 1u ? Pending::Yes : Pending::No;
}

void writeStandardOutput(const char *text, size_t length, PlenvoxHandle file)
{
    const int saved = errno;
    if (!sameFile(STDOUT_FILENO, file)) {
        WriteSignalGuard guard;
        ssize_t n;
        while ((n = write(STDOUT_FILENO, text, length)) < 0 && errno == EINTR) {
        }
        if (n < 0)
            guard.failed(static_cast<ErrorCode>(errno));
    }
    errno = saved;
}

WriteSignalGuard::WriteSignalGuard()
{
    const int saved = errno;
    sigset_t guarded;
    addGuardedSignals(&guarded);
    // Fails only for a bad argument.
    pthread_sigmask(SIG_BLOCK, &guarded, &callerMask_);
    // A signal the caller lets through cannot be waiting for this thread: it
    // would have been delivered. Only one the caller blocks may be pending.
    if (sigismember(&callerMask_, SIGPIPE) == 1)
        pipeBefore_ = pendingForThread(SIGPIPE);
    if (sigismember(&callerMask_, SIGXFSZ) == 1)
        sizeBefore_ = pendingForThread(SIGXFSZ);
    errno = saved;
}

void WriteSignalGuard::failed(ErrorCode code)
{
    // A write raises SIGPIPE only with EPIPE and SIGXFSZ only with EFBIG,
    // at its own thread; the guard looks at nothing but its own failures.
    const int signal = code == EPIPE ? SIGPIPE : code == EFBIG ? SIGXFSZ : 0;
    if (signal == 0)
        return;
    // One that was there already took the write's in; where the system
    // cannot say, the caller's is kept rather than risked.
    if ((signal == SIGPIPE ? pipeBefore_ : sizeBefore_) != Pending::No)
        return;
    const int saved = errno;
    // Not every EFBIG raises SIGXFSZ (a write beyond what the file system
    // holds does not): only one pending for this thread is the write's.
    // Where the system cannot tell the thread's from the process's, the one
    // pending is taken to be the write's.
    if (pendingForThread(signal) != Pending::No) {
        sigset_t raised;
        sigemptyset(&raised);
        sigaddset(&raised, signal);
        // A thread's own signals are taken before the process's.
        const struct timespec now = {0, 0};
        int taken;
        do
            taken = sigtimedwait(&raised, nullptr, &now);
        while (taken < 0 && errno == EINTR);
    }
    errno = saved;
}

WriteSignalGuard::~WriteSignalGuard()
{
    const int saved = errno;
    pthread_sigmask(SIG_SETMASK, &callerMask_, nullptr);
    errno = saved;
}

} // namespace plenvox::fileio
