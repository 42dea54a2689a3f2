// Fuzz target: a sequence of operations (ops.h) on one file under test --
// an in-memory file, one with bytes around 4 GiB, or a pipe -- through two
// handle slots, with faults injected into its reads and writes and into the
// error line on standard output (faultfile.h). A model of the file and of
// each handle's position is held beside it; after every operation the
// library's results, the caller's blocks and guard words, the file's
// contents and position, errno, the signal mask and the pending signals are
// checked against it. The input also sets the caller's errno before each
// call and the floating-point exceptions it unmasks, on which no call but
// the math functions' (which raise what their arithmetic raises) may trap.
#include "Plenvox.h"

#include "check.h"
#include "faultfile.h"
#include "ops.h"
#include "reference.h"
#include "slot.h"
#include "walk.h"
#include "wave_bytes.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cfenv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint64_t kBad = PLENVOX_BAD_POSITION;
constexpr size_t kGuard = 8;                  // guard words after every block
constexpr size_t kModelMax = size_t{1} << 20; // writes stay below this offset
constexpr size_t kMaxRoom = size_t{1} << 16;  // bytes a huge count may move
constexpr size_t kPipeMax = 60000;            // what a pipe holds unread
constexpr uint32_t kMaxCount = 1u << 14;      // ordinary counts stay below
constexpr unsigned kMaxOperations = 64;       // per input: long ones are slow
// What the caller may leave in errno before a call: codes the library
// itself reports among them, stale ones that must not mislead it.
constexpr int kErrnosBefore[] = {EDOM, EPIPE, EFBIG, EINTR, EWOULDBLOCK, ESPIPE, 0, EIO};
// The floating-point exceptions a caller may unmask, by bit of the input.
constexpr int kTraps[] = {FE_INVALID, FE_DIVBYZERO, FE_OVERFLOW, FE_UNDERFLOW};
// The status flags a handle must come with: its access mode, and blocking.
constexpr int kOpenFlags = O_ACCMODE | O_NONBLOCK | O_APPEND;

// memcpy, also for empty vectors, whose data() may be null.
void copyBytes(void *to, const void *from, size_t size)
{
    if (size != 0)
        std::memcpy(to, from, size);
}

// Missing bytes read as zero.
class Input {
public:
    Input(const uint8_t *data, size_t size) : p_(data), n_(size) {}
    bool empty() const { return n_ == 0; }
    uint8_t u8()
    {
        if (n_ == 0)
            return 0;
        --n_;
        return *p_++;
    }
    // Little-endian; the statements fix the order in which bytes are taken.
    uint16_t u16()
    {
        const unsigned low = u8();
        return static_cast<uint16_t>(low | unsigned{u8()} << 8);
    }
    uint32_t u32()
    {
        const uint32_t low = u16();
        return low | uint32_t{u16()} << 16;
    }
    // Up to size bytes, as a pointer into the input.
    const uint8_t *bytes(size_t *size)
    {
        *size = std::min(*size, n_);
        const uint8_t *p = p_;
        p_ += *size;
        n_ -= *size;
        return p;
    }

private:
    const uint8_t *p_;
    size_t n_;
};

uint32_t nextRandom(uint32_t &x)
{
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

// The file as it should be: bytes from 0, and for FileKind::Far bytes far
// out, zeros between.
struct Model {
    std::vector<uint8_t> low;
    uint64_t farAt = 0;
    std::vector<uint8_t> far;

    uint64_t size() const
    {
        return far.empty() ? low.size() : std::max<uint64_t>(low.size(), farAt + far.size());
    }
    // The n bytes from p on.
    void copy(uint64_t p, void *out, size_t n) const
    {
        auto *to = static_cast<unsigned char *>(out);
        if (n != 0)
            std::memset(to, 0, n);
        if (p < low.size())
            copyBytes(to, low.data() + p, std::min<uint64_t>(n, low.size() - p));
        if (!far.empty() && p + n > farAt && p < farAt + far.size()) {
            const uint64_t from = std::max(p, farAt);
            const uint64_t end = std::min(p + n, farAt + far.size());
            copyBytes(to + (from - p), far.data() + (from - farAt), end - from);
        }
    }
    std::string bytes(uint64_t p, size_t n) const
    {
        std::string s(n, '\0');
        copy(p, s.data(), n);
        return s;
    }
    void put(uint64_t p, const uint8_t *bytes, size_t n)
    {
        if (n == 0)
            return;
        FUZZ_CHECK(p + n <= kModelMax);
        if (p + n > low.size())
            low.resize(p + n, 0);
        std::memcpy(low.data() + p, bytes, n);
    }
    void clear()
    {
        low.clear();
        far.clear();
    }
};

struct Slot {
    int fd = -1;
    bool writer = false;
    uint64_t pos = 0;     // for a pipe: the stream offset
};

// A handle an operation uses: a slot, or the invalid handle.
struct Use {
    int fd;
    Slot *slot;           // nullptr for the invalid handle
};

// Where the library's standard output goes: an in-memory file.
int standardOutput()
{
    static const int fd = [] {
        const int f = memfd_create("plenvox-fuzz-ops-stdout", MFD_CLOEXEC);
        FUZZ_CHECK(f >= 0);
        std::fflush(stdout);
        FUZZ_CHECK(dup2(f, STDOUT_FILENO) == STDOUT_FILENO);
        return f;
    }();
    return fd;
}

// Empties it; descriptor 1 shares its position when it leads there.
void clearStandardOutput()
{
    FUZZ_CHECK(ftruncate(standardOutput(), 0) == 0);
    FUZZ_CHECK(lseek(standardOutput(), 0, SEEK_SET) == 0);
}

std::string contentsOf(int fd, uint64_t from, size_t size)
{
    std::string s(size, '\0');
    size_t done = 0;
    while (done < size) {
        const ssize_t n = pread(fd, s.data() + done, size - done, static_cast<off_t>(from + done));
        FUZZ_CHECK(n > 0);
        done += static_cast<size_t>(n);
    }
    return s;
}

// A block of the caller's, with guard words behind it, all of one filler
// byte: a store the library does not report shows as a changed byte (unless
// it stores the filler itself).
constexpr unsigned char kFiller = 0xA5;

template <class T>
struct Block {
    std::unique_ptr<T[]> words;
    size_t size;              // in bytes, the guard words included

    explicit Block(size_t n) : words(new T[n + kGuard]), size((n + kGuard) * sizeof(T))
    {
        std::memset(words.get(), kFiller, size);
    }
    T *data() { return words.get(); }
    const unsigned char *bytes() const { return reinterpret_cast<const unsigned char *>(words.get()); }
    // Whether every byte from `from` on is still filler.
    bool untouchedFrom(size_t from) const
    {
        static const std::vector<unsigned char> filler(4096, kFiller);
        for (size_t at = from; at < size; at += filler.size())
            if (std::memcmp(bytes() + at, filler.data(), std::min(filler.size(), size - at)) != 0)
                return false;
        return true;
    }
};

// One large region of the address space, reserved but not backed, for the
// sources of huge writes: only the pages written to or read become memory.
unsigned char *hugeSource()
{
    static unsigned char *p = [] {
        void *m = mmap(nullptr, (size_t{1} << 34) + 4096, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        FUZZ_CHECK(m != MAP_FAILED);
        return static_cast<unsigned char *>(m);
    }();
    return p;
}

// The caller's signal mask, and which write signals are pending.
struct SignalState {
    bool pending[2];
    sigset_t mask;
};

constexpr int kWriteSignals[2] = {SIGPIPE, SIGXFSZ};

SignalState signalState()
{
    SignalState s {};
    FUZZ_CHECK(pthread_sigmask(SIG_SETMASK, nullptr, &s.mask) == 0);
    sigset_t pending;
    sigemptyset(&pending);
    FUZZ_CHECK(sigpending(&pending) == 0);
    for (int i = 0; i < 2; ++i)
        s.pending[i] = sigismember(&pending, kWriteSignals[i]) == 1;
    return s;
}

bool sameSignals(const SignalState &a, const SignalState &b)
{
    for (int sig = 1; sig < NSIG; ++sig)
        if (sigismember(&a.mask, sig) != sigismember(&b.mask, sig))
            return false;
    return a.pending[0] == b.pending[0] && a.pending[1] == b.pending[1];
}

// Takes back every write signal pending for this thread.
void takePendingSignals()
{
    sigset_t both;
    sigemptyset(&both);
    sigaddset(&both, SIGPIPE);
    sigaddset(&both, SIGXFSZ);
    const struct timespec now = {0, 0};
    sigset_t old;
    pthread_sigmask(SIG_BLOCK, &both, &old);
    while (sigtimedwait(&both, nullptr, &now) > 0) {
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

constexpr int kReadErrors[] = {EIO, ENXIO, ETIMEDOUT, EBADMSG};

// The walk's view of the file under test through one handle.
struct ModelSource {
    const Model *model;
    bool readable;
    bool seekable;
    uint64_t seekEnd;
    uint64_t base;        // the stream offset a pipe is at
    uint64_t bad;

    WalkRead read(uint64_t at, void *out, size_t size) const
    {
        if (!readable)
            return {0, true};
        // Up to the bad offset, where the read fails, or up to the end.
        const uint64_t p = base + at;
        const uint64_t end = model->size();
        const uint64_t toEnd = end > p ? end - p : 0;
        const uint64_t toBad = bad >= p ? bad - p : UINT64_MAX;
        const bool fails = toBad < size && toBad <= toEnd;
        const size_t got = static_cast<size_t>(std::min<uint64_t>({size, toEnd, toBad}));
        model->copy(p, out, got);
        return {got, fails};
    }
};

// The floating-point exceptions the caller unmasks, for the time of one
// library call; flags left from the target's own arithmetic are cleared
// first, as the x87 unit would trap on them at once.
class CallerTraps {
public:
    explicit CallerTraps(int traps) : traps_(traps)
    {
        if (traps_ != 0) {
            std::feclearexcept(FE_ALL_EXCEPT);
            feenableexcept(traps_);
        }
    }
    ~CallerTraps()
    {
        if (traps_ != 0) {
            fedisableexcept(traps_);
            std::feclearexcept(FE_ALL_EXCEPT);
        }
    }
    CallerTraps(const CallerTraps &) = delete;
    CallerTraps &operator=(const CallerTraps &) = delete;

private:
    int traps_;
};

class Session {
public:
    Session(Input &in, Model &model) : in_(in), model_(model) { model_.clear(); }
    ~Session();
    void setup();
    void step();

private:
    // The handle a `slot` byte names.
    Use use(uint8_t which)
    {
        const unsigned i = which % 3u;
        if (i == 2 || slots_[i].fd < 0)
            return {-1, nullptr};
        return {slots_[i].fd, &slots_[i]};
    }
    bool seekable() const { return kind_ == FileKind::Regular || kind_ == FileKind::Far; }
    bool isPipe() const { return !seekable(); }
    // The furthest offset the file under test can seek to.
    uint64_t seekEnd() const { return seeksStopAtEnd_ ? model_.size() : UINT64_MAX; }
    bool readable(const Use &u) const { return u.slot && !u.slot->writer; }
    bool writable(const Use &u) const { return u.slot && u.slot->writer; }
    // What one write operation may put into an outgoing pipe: what the pipe
    // holds, within the model.
    uint64_t pipeRoom(const Use &u) const
    {
        return std::min<uint64_t>(pipeMax_, kModelMax - (u.slot ? u.slot->pos : 0));
    }

    // One call of the library as the caller set it up: errno as it leaves
    // it, and the floating-point exceptions it unmasks.
    template <class Call>
    auto call(Call c)
    {
        const CallerTraps traps(traps_);
        errno = errnoBefore_;
        return c();
    }
    void schedule();
    uint32_t count(bool *huge);
    // Bytes a read from u may get: up to the end of the file or the bad offset.
    uint64_t available(const Use &u, uint64_t wanted) const;
    // Bytes a write through u can place at most, for huge counts.
    uint64_t acceptable(const Use &u) const;
    void checkPosition(const Use &u) const;
    void checkRegion(uint64_t from, size_t size) const;
    void checkWholeFile() const;
    void drainPipe();
    void checkReadEnd(const Use &u, const faults::Tally &t, uint64_t got, uint64_t wanted) const;
    void checkWriteEnd(const Use &u, const faults::Tally &t, uint64_t moved,
                       uint64_t wanted) const;
    void applyLimit();
    void closeSlot(Slot &s);

    void open();
    void create();
    void readHeader();
    void setFormat();
    void writeHeader();
    void readInts();
    void writeInts();
    void readFloats();
    void writeFloats();
    void move();
    void tell();
    void rewind();
    void callerSeek();
    void callerFill();
    void seal();
    void signals();
    void stdoutToFile();
    void badOffset();
    void sizeLimit();
    void loadSamples();
    void process();
    void range();
    void convert();
    void version();
    void closeReader();

    Input &in_;
    FileKind kind_ = FileKind::Regular;
    Model &model_;            // kept from input to input, for its storage
    int file_ = -1;           // the memfd, or the target's end of the pipe
    std::string path_;        // the name the library opens
    Slot slots_[2];
    uint64_t limit_ = 0;
    uint64_t bad_ = faults::kNoOffset;
    int seals_ = 0;
    bool stdoutIsFile_ = false;
    bool seeksStopAtEnd_ = false;
    std::string drained_;     // what came out of an outgoing pipe
    size_t pipeMax_ = kPipeMax;
    WaveHeader record_ {};
    std::vector<float> samples_;
    int errnoBefore_ = EDOM;  // errno as the caller leaves it before a call
    int traps_ = 0;           // the exceptions the caller unmasks
};

Session::~Session()
{
    checkWholeFile();
    for (Slot &s : slots_)
        closeSlot(s);
    if (stdoutIsFile_)
        FUZZ_CHECK(dup2(standardOutput(), STDOUT_FILENO) == STDOUT_FILENO);
    if (file_ >= 0)
        close(file_);
    takePendingSignals();
    sigset_t none;
    sigemptyset(&none);
    pthread_sigmask(SIG_SETMASK, &none, nullptr);
    faults::reset();
}

void Session::closeSlot(Slot &s)
{
    if (s.fd >= 0)
        close(s.fd);
    s = Slot{};
}

void Session::setup()
{
    standardOutput();
    clearStandardOutput();
    kind_ = static_cast<FileKind>(in_.u8() % 4);
    limit_ = (uint64_t{in_.u16()} + 1) * 16;
    size_t length = in_.u16();
    if (isPipe())
        length = std::min(length, kPipeMax);
    const uint8_t *content = in_.bytes(&length);
    record_.fmtSize = 16;
    record_.wFormatTag = 1;
    record_.nChannels = 1;
    record_.nBlockAlign = 2;
    record_.wBitsPerSample = 16;

    if (isPipe()) {
        // The library opens the pipe by name, as it would a FIFO; the
        // pipe's own ends are then closed but for the one the target reads.
        int ends[2];
        FUZZ_CHECK(pipe2(ends, O_CLOEXEC) == 0);
        if (kind_ == FileKind::PipeIn) {
            // The stream is in the pipe and its writer gone before the
            // library opens it, so that its reads end.
            model_.low.assign(content, content + length);
            if (length != 0)
                FUZZ_CHECK(faults::systemWrite(ends[1], content, length) ==
                           static_cast<ssize_t>(length));
            close(ends[1]);
            slots_[0].fd = OpenSampleFile(("/proc/self/fd/" + std::to_string(ends[0])).c_str());
            close(ends[0]);
            FUZZ_CHECK(slots_[0].fd >= 0);
            faults::watch(faults::File, slots_[0].fd);
        } else {
            file_ = ends[0];
            FUZZ_CHECK(fcntl(file_, F_SETFL, O_NONBLOCK) == 0);
            // Short writes each take a page of the pipe's buffer even when
            // they fill only part of it: in the worst case half of its room
            // holds data. A quarter of it is what one operation may write.
            const int room = std::max(fcntl(file_, F_SETPIPE_SZ, 1 << 20), fcntl(file_, F_GETPIPE_SZ));
            FUZZ_CHECK(room > 0);
            pipeMax_ = std::min<size_t>(kPipeMax, static_cast<size_t>(room) / 4);
            slots_[0].fd = CreateSampleFile(("/proc/self/fd/" + std::to_string(ends[1])).c_str(), 1);
            slots_[0].writer = true;
            close(ends[1]);
            FUZZ_CHECK(slots_[0].fd >= 0);
            faults::watch(faults::File, file_);
        }
    } else {
        file_ = memfd_create("plenvox-fuzz-ops", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        FUZZ_CHECK(file_ >= 0);
        path_ = "/proc/self/fd/" + std::to_string(file_);
        model_.low.assign(content, content + length);
        if (kind_ == FileKind::Far) {
            // A RIFF start whose first chunk leads just below or above 4 GiB,
            // where the content lies: the walk never crosses the gap between.
            const uint16_t near = in_.u16();
            const uint64_t landing = 0xFFFF0000u + uint64_t{near} + in_.u8() % 21;
            static const char *const kIds[] = {"junk", "fmt ", "LIST"};
            const char *id = kIds[in_.u8() % 3];
            const uint64_t back = in_.u8() % 64;
            const uint32_t size = static_cast<uint32_t>(landing - 20);
            uint8_t start[20] = {'R', 'I', 'F', 'F', 0xFF, 0xFF, 0xFF, 0xFF, 'W', 'A', 'V', 'E'};
            std::memcpy(start + 12, id, 4);
            std::memcpy(start + 16, &size, 4);
            model_.far.assign(content, content + length);
            model_.low.assign(start, start + sizeof start);
            model_.farAt = landing - back;
            if (model_.far.empty())
                model_.far.push_back(0);
        }
        if (!model_.low.empty())
            FUZZ_CHECK(pwrite(file_, model_.low.data(), model_.low.size(), 0) ==
                       static_cast<ssize_t>(model_.low.size()));
        if (!model_.far.empty())
            FUZZ_CHECK(pwrite(file_, model_.far.data(), model_.far.size(),
                              static_cast<off_t>(model_.farAt)) ==
                       static_cast<ssize_t>(model_.far.size()));
        faults::watch(faults::File, file_);
    }
    faults::watch(faults::Output, standardOutput());
    applyLimit();
}

void Session::schedule()
{
    size_t n = in_.u8();
    const uint8_t *bytes = in_.bytes(&n);
    faults::setSchedule(bytes, n);
    faults::resetTallies();
}

uint32_t Session::count(bool *huge)
{
    const uint8_t cls = in_.u8() % 5;
    *huge = cls >= 3;
    switch (cls) {
    case 0: return 0;
    case 1: return in_.u8();
    case 2: return in_.u16() % kMaxCount;
    case 3: return in_.u32() | (1u << 30);
    default: return UINT32_MAX - in_.u8();
    }
}

uint64_t Session::available(const Use &u, uint64_t wanted) const
{
    if (!readable(u))
        return 0;
    const uint64_t pos = u.slot->pos;
    uint64_t end = model_.size();
    if (bad_ != faults::kNoOffset && bad_ >= pos)
        end = std::min(end, bad_);
    return end > pos ? std::min(wanted, end - pos) : 0;
}

uint64_t Session::acceptable(const Use &u) const
{
    if (!writable(u))
        return 0;
    if (isPipe())
        return UINT64_MAX;
    const uint64_t limit = model_.far.empty() ? limit_ : 0;
    return limit > u.slot->pos ? limit - u.slot->pos : 0;
}

void Session::checkPosition(const Use &u) const
{
    if (!u.slot || !seekable())
        return;
    FUZZ_CHECK(static_cast<uint64_t>(lseek(u.fd, 0, SEEK_CUR)) == u.slot->pos);
}

void Session::checkRegion(uint64_t from, size_t size) const
{
    // What comes out of an outgoing pipe is all the library wrote into it;
    // an incoming one holds what the setup put in.
    if (kind_ == FileKind::PipeIn)
        return;
    if (kind_ == FileKind::PipeOut) {
        FUZZ_CHECK(drained_ == model_.bytes(0, model_.low.size()));
        return;
    }
    struct stat info {};
    FUZZ_CHECK(fstat(file_, &info) == 0);
    FUZZ_CHECK(static_cast<uint64_t>(info.st_size) == model_.size());
    // In pieces, through buffers kept from call to call: fresh large blocks
    // would cost more than the comparison.
    constexpr size_t kPiece = size_t{1} << 16;
    static std::vector<char> file(kPiece), model(kPiece);
    for (size_t done = 0; done < size;) {
        const size_t n = std::min(kPiece, size - done);
        const ssize_t got = pread(file_, file.data(), n, static_cast<off_t>(from + done));
        FUZZ_CHECK(got > 0);
        model_.copy(from + done, model.data(), static_cast<size_t>(got));
        FUZZ_CHECK(std::memcmp(file.data(), model.data(), static_cast<size_t>(got)) == 0);
        done += static_cast<size_t>(got);
    }
}

void Session::checkWholeFile() const
{
    if (isPipe() || file_ < 0)
        return;
    checkRegion(0, model_.low.size());
    if (!model_.far.empty() && model_.farAt + model_.far.size() == model_.size())
        checkRegion(model_.farAt, model_.far.size());
}

// An outgoing pipe is read out after every operation, so that the library's
// writes never wait for room.
void Session::drainPipe()
{
    if (kind_ != FileKind::PipeOut || file_ < 0)
        return;
    char buffer[4096];
    for (;;) {
        const ssize_t n = faults::systemRead(file_, buffer, sizeof buffer);
        if (n <= 0)
            break;
        drained_.append(buffer, static_cast<size_t>(n));
    }
}

// A read transfer goes on over short and interrupted requests until it has
// what it wanted, the file ends or a request fails.
void Session::checkReadEnd(const Use &u, const faults::Tally &t, uint64_t got,
                           uint64_t wanted) const
{
    if (!u.slot) {
        FUZZ_CHECK(got == 0 && t.calls == 0 && errno == EBADF);
        return;
    }
    FUZZ_CHECK(t.moved == got);
    FUZZ_CHECK(t.afterEnd == 0 && !t.lastInterrupted);
    FUZZ_CHECK(t.ended == (got < wanted));
    if (t.endedByFailure)
        FUZZ_CHECK(errno == t.lastError);
}

// A write transfer goes on until everything is written or a request fails
// (one that takes nothing counts as failed). errno keeps the caller's value,
// or what the writes left in it.
void Session::checkWriteEnd(const Use &u, const faults::Tally &t, uint64_t moved,
                            uint64_t wanted) const
{
    if (!u.slot) {
        FUZZ_CHECK(moved == 0 && t.calls == 0 && errno == EBADF);
        return;
    }
    FUZZ_CHECK(t.moved == moved);
    FUZZ_CHECK(t.afterEnd == 0 && !t.lastInterrupted);
    FUZZ_CHECK(t.ended == (moved < wanted));
    if (t.endedByFailure)
        FUZZ_CHECK(errno == t.lastError);
    else
        FUZZ_CHECK(errno == errnoBefore_ || (t.interrupted != 0 && errno == EINTR));
}

void Session::open()
{
    Slot &s = slots_[in_.u8() % 2];
    const uint8_t path = in_.u8() % 3;
    if (isPipe())
        return;            // a pipe has one handle, opened by the setup
    closeSlot(s);
    const Slot &other = slots_[&s == &slots_[0] ? 1 : 0];
    const bool missing = path == 1, folder = path == 2;
    const std::string name = missing ? path_ + "/missing" : folder ? "/proc/self/fd" : path_;
    const int fd = call([&] { return OpenSampleFile(name.c_str()); });
    if (missing || folder) {
        FUZZ_CHECK(fd == PLENVOX_INVALID_HANDLE && errno == (missing ? ENOTDIR : EISDIR));
        return;
    }
    // Readers share the file; a writer holds it alone.
    if (other.fd >= 0 && other.writer) {
        FUZZ_CHECK(fd == PLENVOX_INVALID_HANDLE && errno == EWOULDBLOCK);
        return;
    }
    FUZZ_CHECK(fd >= 0);
    FUZZ_CHECK((fcntl(fd, F_GETFL) & kOpenFlags) == O_RDONLY);
    FUZZ_CHECK(fcntl(fd, F_GETFD) == FD_CLOEXEC);
    s.fd = fd;
    s.writer = false;
    s.pos = 0;
    checkPosition({fd, &s});
}

void Session::create()
{
    Slot &s = slots_[in_.u8() % 2];
    const uint8_t overwrite = in_.u8() % 3;   // 2: any other nonzero value
    if (isPipe())
        return;
    closeSlot(s);
    const Slot &other = slots_[&s == &slots_[0] ? 1 : 0];
    const int fd = call([&] { return CreateSampleFile(path_.c_str(), overwrite == 2 ? 0x80 : overwrite); });
    if (!overwrite) {
        FUZZ_CHECK(fd == PLENVOX_INVALID_HANDLE && errno == EEXIST);
        return;
    }
    if (other.fd >= 0) {
        FUZZ_CHECK(fd == PLENVOX_INVALID_HANDLE && errno == EWOULDBLOCK);
        return;
    }
    // Only a file that can shrink is emptied.
    if ((seals_ & F_SEAL_SHRINK) && model_.size() != 0) {
        FUZZ_CHECK(fd == PLENVOX_INVALID_HANDLE && errno == EPERM);
        checkWholeFile();
        return;
    }
    FUZZ_CHECK(fd >= 0);
    FUZZ_CHECK((fcntl(fd, F_GETFL) & kOpenFlags) == O_WRONLY);
    s.fd = fd;
    s.writer = true;
    s.pos = 0;
    model_.clear();
    applyLimit();
    checkRegion(0, 0);
    checkPosition({fd, &s});
}

void Session::readHeader()
{
    const Use u = use(in_.u8());
    const uint8_t start = in_.u8() % 4;
    schedule();
    WaveHeader h = record_;
    if (start == 1 || start == 2)
        std::memset(&h, start == 1 ? 0 : 0xFF, sizeof h);
    if (start == 3) {
        h.fmtId = ChunkIdFmt;
        h.wFormatTag = 1;
        h.nChannels = 1;
        h.nBlockAlign = 2;
        h.wBitsPerSample = 16;
    }
    WaveHeader expected = h;
    const uint64_t base = isPipe() && u.slot ? u.slot->pos : 0;
    const ModelSource source{&model_, readable(u), u.slot != nullptr && seekable(), seekEnd(),
                             base, readable(u) ? bad_ : faults::kNoOffset};
    const WalkResult ref = referenceWalk(source, &expected);

    uint32_t samples = 0xDEADBEEF;
    const uint32_t position = call([&] { return ReadWaveHeader(u.fd, &h, &samples); });
    FUZZ_CHECK(position == ref.position);
    FUZZ_CHECK(samples == ref.sampleCount);
    FUZZ_CHECK(std::memcmp(&h, &expected, sizeof h) == 0);
    if (u.slot) {
        if (isPipe())
            FUZZ_CHECK(faults::tally(faults::File).moved == ref.at);
        u.slot->pos = base + ref.at;
    }
    checkPosition(u);
    record_ = h;
}

void Session::setFormat()
{
    record_.fmtSize = in_.u8();
    static const uint16_t kTags[] = {1, 3, 0xFFFE};
    const uint8_t tag = in_.u8();
    record_.wFormatTag = tag < 3 ? kTags[tag] : tag;
    record_.nChannels = in_.u8();
    record_.nBlockAlign = in_.u8();
    record_.wBitsPerSample = in_.u8();
}

void Session::writeHeader()
{
    const Use u = use(in_.u8());
    const uint32_t samples = in_.u32();
    schedule();
    // Standard output that is the file under test takes the line of a
    // handle that is not that file; the model does not follow it there.
    if (stdoutIsFile_ && !u.slot)
        return;
    if (isPipe() && u.slot && u.slot->pos + sizeof(WaveHeader) > kModelMax)
        return;
    WaveHeader h = record_;
    const SignalState before = signalState();
    const uint32_t position = call([&] { return WriteWaveHeader(u.fd, &h, samples); });
    const int error = errno;
    int code = error;             // what the error line tells
    FUZZ_CHECK(sameSignals(before, signalState()));
    const faults::Tally file = faults::tally(faults::File);
    const faults::Tally out = faults::tally(faults::Output);

    // The identifiers are set whatever happens; the rest of the format as given.
    FUZZ_CHECK(h.riffId == ChunkIdRiff && h.waveId == FormTypeWave);
    FUZZ_CHECK(h.fmtId == ChunkIdFmt && h.dataId == ChunkIdData);
    FUZZ_CHECK(std::memcmp(reinterpret_cast<const char *>(&h) + 16,
                           reinterpret_cast<const char *>(&record_) + 16, 22) == 0);
    const uint64_t dataSize = uint64_t{h.nBlockAlign} * samples * h.nChannels;
    const uint64_t riffSize = uint64_t{h.fmtSize} + (h.fmtSize & 1) + 20 + dataSize;
    bool line = true;
    if (h.fmtSize > 18 || riffSize > UINT32_MAX) {
        FUZZ_CHECK(position == 0 && file.calls == 0);
        // Refused before any write: errno as the caller left it, the line
        // tells why.
        FUZZ_CHECK(error == errnoBefore_);
        code = h.fmtSize > 18 ? EINVAL : EFBIG;
    } else {
        FUZZ_CHECK(h.dataSize == dataSize && h.riffSize == riffSize);
        const testsupport::Bytes bytes = testsupport::headerBytes(h);
        // Written from the start of the file, where the handle can seek.
        if (u.slot && seekable())
            u.slot->pos = 0;
        const uint64_t moved = file.moved;
        FUZZ_CHECK(moved <= bytes.size());
        FUZZ_CHECK(file.afterEnd == 0 && !file.lastInterrupted);
        if (u.slot) {
            FUZZ_CHECK(file.ended == (moved < bytes.size()));
            model_.put(u.slot->pos, bytes.data(), moved);
            u.slot->pos += moved;
        } else {
            FUZZ_CHECK(file.calls == 0 && error == EBADF);
        }
        if (moved == bytes.size() && u.slot) {
            // Every byte is out: the position after the header, or on a pipe,
            // which has none, what GetFilePointer says there.
            if (seekable()) {
                FUZZ_CHECK(position == bytes.size());
                FUZZ_CHECK(error == errnoBefore_ || (file.interrupted != 0 && error == EINTR));
            } else {
                FUZZ_CHECK(position == kBad);
                FUZZ_CHECK(error == ESPIPE);
            }
            line = false;
        } else {
            FUZZ_CHECK(position == 0);
            if (file.endedByFailure)
                FUZZ_CHECK(error == file.lastError);
        }
        drainPipe();
        checkRegion(0, std::min<size_t>(bytes.size(), model_.low.size()));
    }
    checkPosition(u);

    // One "*ERROR*: " line per failure, in one request, never into the file.
    struct stat info {};
    FUZZ_CHECK(fstat(standardOutput(), &info) == 0);
    if (stdoutIsFile_) {
        FUZZ_CHECK(out.calls == 0 && info.st_size == 0);
    } else if (!line) {
        FUZZ_CHECK(out.calls == 0);
    } else {
        const std::string expected = std::string("*ERROR*: ") + std::strerror(code) + "\n";
        FUZZ_CHECK(out.calls == out.interrupted + 1 && !out.lastInterrupted);
        FUZZ_CHECK(out.moved <= expected.size());
        FUZZ_CHECK(static_cast<uint64_t>(info.st_size) == out.moved);
        FUZZ_CHECK(contentsOf(standardOutput(), 0, out.moved) == expected.substr(0, out.moved));
    }
    clearStandardOutput();
}

void Session::readInts()
{
    const Use u = use(in_.u8());
    bool huge = false;
    uint32_t n = count(&huge);
    schedule();
    const WaveHeader h = record_;
    const unsigned width = h.nBlockAlign;
    const bool usable = n != 0 && itemsFit(h);
    // A huge count gets a block as large as what the file can deliver.
    size_t room = n;
    if (huge) {
        const uint64_t can = usable ? available(u, UINT64_MAX) / width : 0;
        if (can > kMaxRoom)
            n = static_cast<uint32_t>(room = kMaxRoom / 4);
        else
            room = static_cast<size_t>(can);
    }
    Block<int32_t> dest(room);
    const uint32_t stored = call([&] { return ReadIntBlock(u.fd, dest.data(), n, &h); });
    const faults::Tally t = faults::tally(faults::File);
    FUZZ_CHECK(stored <= n && stored <= room);
    if (!usable) {
        FUZZ_CHECK(stored == 0 && t.calls == 0);
        FUZZ_CHECK(dest.untouchedFrom(0));
        checkPosition(u);
        return;
    }
    const uint64_t wanted = uint64_t{n} * width;
    const uint64_t got = available(u, wanted);
    checkReadEnd(u, t, got, wanted);
    // Whole items only: the bytes of a cut-off item are consumed, not stored.
    FUZZ_CHECK(stored == got / width);
    if (stored != 0) {
        const std::string items = model_.bytes(u.slot->pos, size_t{stored} * width);
        const auto *item = reinterpret_cast<const uint8_t *>(items.data());
        for (uint32_t i = 0; i < stored; ++i)
            FUZZ_CHECK(dest.words[i] == slotFromBytes(item + size_t{i} * width, h));
    }
    FUZZ_CHECK(dest.untouchedFrom(size_t{stored} * 4));
    if (u.slot)
        u.slot->pos += got;
    checkPosition(u);
    samples_.resize(stored);
    call([&] { Int2FloatBlock(dest.data(), samples_.data(), stored, 0); });
}

void Session::readFloats()
{
    const Use u = use(in_.u8());
    bool huge = false;
    uint32_t n = count(&huge);
    schedule();
    size_t room = n;
    if (huge) {
        const uint64_t can = available(u, UINT64_MAX);
        if (can > kMaxRoom)
            n = static_cast<uint32_t>(room = kMaxRoom / 4);
        else
            room = static_cast<size_t>((can + 3) / 4);
    }
    Block<float> dest(room);
    const uint32_t got = call([&] { return ReadFloatBlock(u.fd, dest.data(), n); });
    const faults::Tally t = faults::tally(faults::File);
    const uint64_t wanted = uint64_t{n} * 4;
    const uint64_t bytes = available(u, wanted);
    if (n == 0)
        FUZZ_CHECK(t.calls == 0 && errno == errnoBefore_);
    else
        checkReadEnd(u, t, bytes, wanted);
    // Whole floats count; the bytes of a cut-off one are there as well.
    FUZZ_CHECK(got == bytes / 4);
    if (bytes != 0)
        FUZZ_CHECK(std::memcmp(dest.bytes(), model_.bytes(u.slot->pos, bytes).data(), bytes) == 0);
    FUZZ_CHECK(dest.untouchedFrom(bytes));
    if (u.slot)
        u.slot->pos += bytes;
    checkPosition(u);
    samples_.assign(dest.data(), dest.data() + got);
}

void Session::writeInts()
{
    const Use u = use(in_.u8());
    bool huge = false;
    uint32_t n = count(&huge);
    uint32_t seed = in_.u32() | 1;
    schedule();
    const WaveHeader h = record_;
    const unsigned width = h.nBlockAlign;
    const bool usable = n != 0 && itemsFit(h);
    // A huge count goes where the file can take little; elsewhere it shrinks.
    const uint64_t take = acceptable(u);
    if (huge && take > kMaxRoom)
        n = kMaxRoom / 4;
    if (isPipe() && uint64_t{n} * width > pipeRoom(u))
        n = static_cast<uint32_t>(pipeRoom(u) / std::max(1u, width));
    // Only the items the file can take and one request more are read.
    size_t filled = n;
    int32_t *src;
    std::vector<int32_t> small;
    if (huge && take <= kMaxRoom) {
        filled = static_cast<size_t>(std::min<uint64_t>(n, take / std::max(1u, width) + 8192));
        src = reinterpret_cast<int32_t *>(hugeSource());
    } else {
        small.resize(n);
        src = small.data();
    }
    for (size_t i = 0; i < filled; ++i)
        src[i] = static_cast<int32_t>(nextRandom(seed));
    const std::vector<int32_t> copy(src, src + std::min<size_t>(filled, 4096));

    const SignalState before = signalState();
    const uint32_t written = call([&] { return WriteIntBlock(u.fd, src, n, &h); });
    const faults::Tally t = faults::tally(faults::File);
    FUZZ_CHECK(sameSignals(before, signalState()));
    FUZZ_CHECK(std::equal(copy.begin(), copy.end(), src));
    FUZZ_CHECK(written <= n);
    if (!usable) {
        FUZZ_CHECK(written == 0 && t.calls == 0);
        FUZZ_CHECK(errno == errnoBefore_);
        checkPosition(u);
        return;
    }
    const uint64_t moved = t.moved;
    checkWriteEnd(u, t, moved, uint64_t{n} * width);
    FUZZ_CHECK(moved <= take);
    // Whole items count; the first bytes of the next may be behind them.
    FUZZ_CHECK(written == moved / width);
    FUZZ_CHECK(moved / width <= filled);
    if (u.slot) {
        std::vector<uint8_t> bytes(static_cast<size_t>(moved));
        uint8_t item[4];
        for (uint64_t i = 0; i < moved; i += width) {
            bytesFromSlot(src[i / width], h, item);
            std::memcpy(bytes.data() + i, item, std::min<uint64_t>(width, moved - i));
        }
        const uint64_t from = u.slot->pos;
        model_.put(from, bytes.data(), bytes.size());
        u.slot->pos += moved;
        drainPipe();
        checkRegion(from, bytes.size());
    }
    checkPosition(u);
}

void Session::writeFloats()
{
    const Use u = use(in_.u8());
    bool huge = false;
    uint32_t n = count(&huge);
    uint32_t seed = in_.u32() | 1;
    schedule();
    const uint64_t take = acceptable(u);
    if (huge && take > kMaxRoom)
        n = kMaxRoom / 4;
    if (isPipe() && uint64_t{n} * 4 > pipeRoom(u))
        n = static_cast<uint32_t>(pipeRoom(u) / 4);
    size_t filled = n;
    float *src;
    std::vector<float> small;
    if (huge && take <= kMaxRoom) {
        filled = static_cast<size_t>(std::min<uint64_t>(n, take / 4 + 1));
        src = reinterpret_cast<float *>(hugeSource());
    } else {
        small.resize(n);
        src = small.data();
    }
    for (size_t i = 0; i < filled; ++i)
        src[i] = std::bit_cast<float>(nextRandom(seed));

    const SignalState before = signalState();
    const uint32_t written = call([&] { return WriteFloatBlock(u.fd, n == 0 ? nullptr : src, n); });
    const faults::Tally t = faults::tally(faults::File);
    FUZZ_CHECK(sameSignals(before, signalState()));
    const uint64_t moved = t.moved;
    if (n == 0)
        FUZZ_CHECK(t.calls == 0 && errno == errnoBefore_);
    else
        checkWriteEnd(u, t, moved, uint64_t{n} * 4);
    FUZZ_CHECK(moved <= take && moved <= uint64_t{filled} * 4);
    FUZZ_CHECK(written == moved / 4);
    if (u.slot) {
        const uint64_t from = u.slot->pos;
        model_.put(from, reinterpret_cast<const uint8_t *>(src), static_cast<size_t>(moved));
        u.slot->pos += moved;
        drainPipe();
        checkRegion(from, static_cast<size_t>(moved));
    }
    checkPosition(u);
}

void Session::move()
{
    const Use u = use(in_.u8());
    const uint8_t kind = in_.u8() % 4;
    const uint32_t raw = in_.u32();
    const int64_t pos = u.slot ? static_cast<int64_t>(u.slot->pos) : 0;
    // Raw, small, or aimed at the edges: the start, the last valid
    // position and the failure value, each give or take a little.
    static const int64_t kEdges[] = {0, int64_t{kBad} - 1, int64_t{kBad}};
    int64_t d = static_cast<int32_t>(raw);
    if (kind == 1)
        d = static_cast<int8_t>(raw);
    else if (kind >= 2)
        d = kEdges[raw % 3] - pos + static_cast<int8_t>(raw >> 8) % 3;
    if (d < INT32_MIN || d > INT32_MAX)
        d = static_cast<int32_t>(raw);
    const uint32_t result = call([&] { return MoveFilePointer(u.fd, static_cast<int32_t>(d)); });
    // A move by 0 only asks where the file is, which never fails on a file.
    const int64_t target = pos + d;
    if (!u.slot || isPipe() || target < 0 || target >= int64_t{kBad} ||
        (d != 0 && static_cast<uint64_t>(target) > seekEnd())) {
        FUZZ_CHECK(result == kBad);
    } else {
        FUZZ_CHECK(result == target);
        u.slot->pos = static_cast<uint64_t>(target);
    }
    checkPosition(u);
}

void Session::tell()
{
    const Use u = use(in_.u8());
    const uint32_t result = call([&] { return GetFilePointer(u.fd); });
    if (!u.slot || isPipe())
        FUZZ_CHECK(result == kBad);
    else
        FUZZ_CHECK(result == std::min(u.slot->pos, kBad));
    checkPosition(u);
}

void Session::rewind()
{
    const Use u = use(in_.u8());
    const uint32_t result = call([&] { return ResetFilePointer(u.fd); });
    if (!u.slot || isPipe()) {
        FUZZ_CHECK(result == kBad);
    } else {
        FUZZ_CHECK(result == 0);
        u.slot->pos = 0;
    }
    checkPosition(u);
}

// The caller owns its handles and may move them anywhere itself.
void Session::callerSeek()
{
    const Use u = use(in_.u8());
    const uint32_t low = in_.u32();
    const uint64_t offset = low + ((in_.u8() & 1) ? uint64_t{1} << 32 : 0);
    if (!u.slot || isPipe())
        return;
    const off_t at = lseek(u.fd, static_cast<off_t>(offset), SEEK_SET);
    if (offset > seekEnd()) {
        FUZZ_CHECK(at == -1 && errno == EINVAL);
        return;
    }
    FUZZ_CHECK(at == static_cast<off_t>(offset));
    u.slot->pos = offset;
}

// The caller writes the file itself: the way to large files from small inputs.
void Session::callerFill()
{
    const uint64_t offset = in_.u32() % kModelMax;
    const size_t words = in_.u16() % kMaxCount;
    uint32_t seed = in_.u32() | 1;
    if (isPipe() || seals_ != 0 || !model_.far.empty())
        return;
    const size_t size = std::min<size_t>(words * 4, kModelMax - offset);
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; i += 4) {
        const uint32_t word = nextRandom(seed);
        std::memcpy(bytes.data() + i, &word, std::min<size_t>(4, size - i));
    }
    if (size != 0)
        FUZZ_CHECK(pwrite(file_, bytes.data(), size, static_cast<off_t>(offset)) ==
                   static_cast<ssize_t>(size));
    model_.put(offset, bytes.data(), size);
    checkRegion(offset, size);
}

// Seals make the system itself refuse: shrinking, growing, writing.
void Session::seal()
{
    const uint8_t which = in_.u8();
    if (isPipe())
        return;
    int seals = 0;
    if (which & 1)
        seals |= F_SEAL_SHRINK;
    if (which & 2)
        seals |= F_SEAL_GROW;
    if (which & 4)
        seals |= F_SEAL_WRITE;
    FUZZ_CHECK(fcntl(file_, F_ADD_SEALS, seals) == 0);
    seals_ |= seals;
}

// What the caller does with the write signals: block one or both, and have
// one pending already.
void Session::signals()
{
    const uint8_t which = in_.u8() % 6;
    takePendingSignals();
    sigset_t set;
    sigemptyset(&set);
    if (which == 1 || which >= 3)
        sigaddset(&set, SIGPIPE);
    if (which == 2 || which >= 3)
        sigaddset(&set, SIGXFSZ);
    FUZZ_CHECK(pthread_sigmask(SIG_SETMASK, &set, nullptr) == 0);
    if (which == 4)
        pthread_kill(pthread_self(), SIGPIPE);
    if (which == 5)
        pthread_kill(pthread_self(), SIGXFSZ);
}

// A caller that closed its standard output may get that very descriptor back
// for the file it writes.
void Session::stdoutToFile()
{
    const bool on = in_.u8() & 1;
    if (isPipe() || on == stdoutIsFile_)
        return;
    FUZZ_CHECK(dup2(on ? file_ : standardOutput(), STDOUT_FILENO) == STDOUT_FILENO);
    stdoutIsFile_ = on;
}

void Session::badOffset()
{
    const uint8_t where = in_.u8() % 4;
    const uint32_t offset = in_.u32();
    const int error = kReadErrors[in_.u8() % (sizeof kReadErrors / sizeof kReadErrors[0])];
    switch (where) {
    case 0: bad_ = faults::kNoOffset; break;
    case 1: bad_ = offset % (model_.size() + 1); break;
    case 2: bad_ = slots_[0].pos + offset % 65536; break;
    default:
        bad_ = model_.far.empty() ? offset : model_.farAt + offset % (model_.far.size() + 1);
        break;
    }
    faults::setBadOffset(bad_, error);
}

void Session::sizeLimit()
{
    limit_ = in_.u32() % (kModelMax + 1);
    applyLimit();
}

// While bytes lie far out, nothing is written: a chunk walk over what writes
// left near the start could run into the gigabytes of zeros between.
void Session::applyLimit()
{
    faults::setSizeLimit(model_.far.empty() ? limit_ : 0);
}

void Session::loadSamples()
{
    size_t size = size_t{in_.u8()} * 4;
    const uint8_t *bytes = in_.bytes(&size);
    samples_.resize(size / 4);
    copyBytes(samples_.data(), bytes, size / 4 * 4);
}

// The caller's shaping function that hands over to another after some
// samples: it logs what it gets and negates it.
struct Handover {
    SampleFunction *variable = nullptr;
    SampleFunction next = nullptr;
    size_t at = 0;
    std::vector<float> seen;
};
Handover handover;

float PLENVOX_CALL handOver(float x)
{
    handover.seen.push_back(x);
    if (handover.seen.size() == handover.at)
        *handover.variable = handover.next;
    return -x;
}

void Session::process()
{
    static const SampleFunction kFunctions[] = {TanH, ArTanH, dB, dB1};
    const uint8_t function = in_.u8();
    const size_t switchAt = in_.u8();
    const bool all = in_.u8() & 1;
    SampleFunction chosen = kFunctions[function % 4];
    if (!all) {
        ProcessSampleBlock(nullptr, 0, nullptr);
        return;
    }
    const size_t n = samples_.size();
    const bool hands = function & 4;
    SampleFunction variable = hands ? handOver : chosen;
    handover = Handover{&variable, chosen, switchAt, {}};
    Block<float> block(n);
    std::copy(samples_.begin(), samples_.end(), block.data());
    ProcessSampleBlock(block.data(), static_cast<uint32_t>(n), &variable);
    // The variable is read afresh for every sample.
    const size_t handed = !hands ? 0 : switchAt == 0 ? n : std::min(n, switchAt);
    FUZZ_CHECK(handover.seen.size() == handed);
    for (size_t i = 0; i < n; ++i) {
        const float x = samples_[i];
        const float expected = i < handed ? -x : chosen(x);
        FUZZ_CHECK(std::bit_cast<uint32_t>(block.words[i]) == std::bit_cast<uint32_t>(expected));
        if (i < handed)
            FUZZ_CHECK(std::bit_cast<uint32_t>(handover.seen[i]) == std::bit_cast<uint32_t>(x));
    }
    FUZZ_CHECK(block.untouchedFrom(n * 4));
    samples_.assign(block.data(), block.data() + n);
}

void Session::range()
{
    const bool all = in_.u8() & 1;
    const size_t n = all ? samples_.size() : 0;
    float lo = 0, hi = 0;
    call([&] { GetValueRange(n ? samples_.data() : nullptr, static_cast<uint32_t>(n), &lo, &hi); });
    bool loSeen = lo == 1.0f, hiSeen = hi == -1.0f;
    FUZZ_CHECK(!(lo > 1.0f) && !(hi < -1.0f));
    for (size_t i = 0; i < n; ++i) {
        const float v = samples_[i];
        FUZZ_CHECK(std::isnan(v) || (lo <= v && v <= hi));
        loSeen |= std::bit_cast<uint32_t>(v) == std::bit_cast<uint32_t>(lo);
        hiSeen |= std::bit_cast<uint32_t>(v) == std::bit_cast<uint32_t>(hi);
    }
    FUZZ_CHECK(loSeen && hiSeen);
}

// Floats to slots and back, out of place or in place, up to a count.
void Session::convert()
{
    const uint8_t which = in_.u8();
    const size_t n = std::min<size_t>(samples_.size(), which >> 2);
    const bool inPlace = which & 1;
    if (which & 2) {
        Block<int32_t> slots(n);
        if (inPlace) {
            copyBytes(slots.data(), samples_.data(), n * 4);
            call([&] {
                Float2IntBlock(reinterpret_cast<float *>(slots.data()), slots.data(),
                               static_cast<uint32_t>(n), 0xDEADBEEF);
            });
        } else {
            call([&] { Float2IntBlock(samples_.data(), slots.data(), static_cast<uint32_t>(n), 0); });
        }
        for (size_t i = 0; i < n; ++i)
            FUZZ_CHECK(slots.words[i] == expectedSlot(samples_[i]));
        FUZZ_CHECK(slots.untouchedFrom(n * 4));
    } else {
        std::vector<int32_t> slots(n);
        copyBytes(slots.data(), samples_.data(), n * 4);
        Block<float> floats(n);
        if (inPlace) {
            copyBytes(floats.data(), slots.data(), n * 4);
            call([&] {
                Int2FloatBlock(reinterpret_cast<int32_t *>(floats.data()), floats.data(),
                               static_cast<uint32_t>(n), 0xDEADBEEF);
            });
        } else {
            call([&] { Int2FloatBlock(slots.data(), floats.data(), static_cast<uint32_t>(n), 0); });
        }
        for (size_t i = 0; i < n; ++i)
            FUZZ_CHECK(floats.words[i] == expectedSample(slots[i]));
        FUZZ_CHECK(floats.untouchedFrom(n * 4));
        samples_.assign(floats.data(), floats.data() + n);
    }
}

void Session::version()
{
    struct {
        uint16_t before = 0xA5A5;
        uint16_t version = 0;
        uint16_t after = 0x5A5A;
    } v;
    const char *text = call([&] { return GetEngineVersion(&v.version); });
    FUZZ_CHECK(v.version == 0x0050 && v.before == 0xA5A5 && v.after == 0x5A5A);
    FUZZ_CHECK(text != nullptr && text[0] != '\0');
    uint16_t again = 0;
    FUZZ_CHECK(GetEngineVersion(&again) == text && again == 0x0050);
}

// Without a reader, a write to a pipe fails with EPIPE and the system raises
// SIGPIPE for real.
void Session::closeReader()
{
    if (kind_ != FileKind::PipeOut || file_ < 0)
        return;
    drainPipe();
    close(file_);
    file_ = -1;
}

void Session::step()
{
    const Op op = static_cast<Op>(in_.u8() % kOpCount);
    switch (op) {
    case Op::Open: open(); break;
    case Op::Create: create(); break;
    case Op::Close: closeSlot(slots_[in_.u8() % 2]); break;
    case Op::ReadHeader: readHeader(); break;
    case Op::SetFormat: setFormat(); break;
    case Op::WriteHeader: writeHeader(); break;
    case Op::ReadInts: readInts(); break;
    case Op::WriteInts: writeInts(); break;
    case Op::ReadFloats: readFloats(); break;
    case Op::WriteFloats: writeFloats(); break;
    case Op::Move: move(); break;
    case Op::Tell: tell(); break;
    case Op::Rewind: rewind(); break;
    case Op::CallerSeek: callerSeek(); break;
    case Op::CallerFill: callerFill(); break;
    case Op::Seal: seal(); break;
    case Op::Signals: signals(); break;
    case Op::StdoutToFile: stdoutToFile(); break;
    case Op::BadOffset: badOffset(); break;
    case Op::SizeLimit: sizeLimit(); break;
    case Op::LoadSamples: loadSamples(); break;
    case Op::Process: process(); break;
    case Op::Range: range(); break;
    case Op::Convert: convert(); break;
    case Op::Version: version(); break;
    case Op::CloseReader: closeReader(); break;
    case Op::SeekEnd:
        seeksStopAtEnd_ = in_.u8() & 1;
        faults::setSeeksStopAtEnd(seeksStopAtEnd_);
        break;
    case Op::Caller: {
        errnoBefore_ = kErrnosBefore[in_.u8() % (sizeof kErrnosBefore / sizeof kErrnosBefore[0])];
        const uint8_t traps = in_.u8();
        traps_ = 0;
        for (unsigned bit = 0; bit < 4; ++bit)
            if (traps & (1u << bit))
                traps_ |= kTraps[bit];
        break;
    }
    case Op::Count_: break;
    }
    faults::setSchedule(nullptr, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in(data, size);
    static Model model;
    Session session(in, model);
    session.setup();
    for (unsigned i = 0; i < kMaxOperations && !in.empty(); ++i)
        session.step();
    return 0;
}
