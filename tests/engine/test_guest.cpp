// The library as a guest in someone else's process: little stack, no signal
// that ends or stops the caller and none of the caller's taken, no open()
// that waits for a peer or takes a terminal, leases waited for, no lock on
// devices, pipes as they are, no error line inside the file being written,
// no walk beyond 32 bits.
#include <gtest/gtest.h>

#include "Plenvox.h"
#include "captured_output.h"
#include "child.h"
#include "scratch_dir.h"
#include "wave_bytes.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cfenv>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using child::Background;
using child::Failures;
using child::inChild;
using child::isOneErrorLine;
using testsupport::Bytes;
using testsupport::pcmHeader;
using testsupport::readAll;
using testsupport::waveFile;
using testsupport::writeAll;

class Guest : public ::testing::Test {
protected:
    testsupport::ScratchDir dir;
};

// ---- Stack ----

// What Plenvox.h promises: no export needs more of the caller's stack.
constexpr size_t kStackNeed = 8192;
constexpr unsigned char kPaint = 0xA5;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kInstrumented = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kInstrumented = true;
#else
constexpr bool kInstrumented = false;
#endif
#else
constexpr bool kInstrumented = false;
#endif

struct StackRun {
    const std::function<void()> *call;
    uintptr_t top;
};

void *runOnPaintedStack(void *arg)
{
    auto *run = static_cast<StackRun *>(arg);
    volatile unsigned char here = 0;
    run->top = reinterpret_cast<uintptr_t>(&here);
    (*run->call)();
    return nullptr;
}

// Runs call on a thread whose stack is the smallest the system allows plus
// 8 KiB, with a guard page below it, painted beforehand. Returns how far below
// the thread's first frame the stack was written.
size_t stackDepthOf(const std::function<void()> &call)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t size = (PTHREAD_STACK_MIN + kStackNeed + page - 1) / page * page;
    void *memory = mmap(nullptr, size + page, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (memory == MAP_FAILED)
        return SIZE_MAX;
    mprotect(memory, page, PROT_NONE);
    auto *stack = static_cast<unsigned char *>(memory) + page;
    std::memset(stack, kPaint, size);

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstack(&attr, stack, size);
    StackRun run{&call, 0};
    pthread_t thread;
    const bool started = pthread_create(&thread, &attr, runOnPaintedStack, &run) == 0;
    pthread_attr_destroy(&attr);
    if (started)
        pthread_join(thread, nullptr);
    size_t untouched = 0;
    while (untouched < size && stack[untouched] == kPaint)
        ++untouched;
    munmap(memory, size + page);
    if (!started)
        return SIZE_MAX;
    return run.top - reinterpret_cast<uintptr_t>(stack + untouched);
}

float PLENVOX_CALL halve(float x)
{
    return x / 2;
}

TEST_F(Guest, EveryExportNeedsAtMostEightKiBOfStack)
{
    // Integer blocks of one request through the transfers' stack buffer, and
    // large ones of many, with the buffer placed by the file position.
    constexpr uint32_t kSmall = 2000, kItems = 50000;
    const std::string in16 = dir.file("in16.wav"), in24 = dir.file("in24.wav");
    const std::string out = dir.file("out.wav");
    const WaveHeader h16 = pcmHeader(1, 2, 16), h24 = pcmHeader(1, 3, 24);
    writeAll(in16, waveFile(h16, testsupport::pattern(kItems * 2)));
    writeAll(in24, waveFile(h24, testsupport::pattern(kItems * 3)));

    std::vector<int32_t> slots(kItems);
    std::vector<float> samples(kItems, 0.25f);
    WaveHeader record{};
    uint32_t count = 0;
    uint16_t version = 0;
    float low = 0, high = 0;
    SampleFunction shape = halve;
    // Each file export runs on a handle opened outside the measured call.
    auto onFile = [](const std::string &name, bool write, auto body) {
        return [=] {
            const PlenvoxHandle h = write ? CreateSampleFile(name.c_str(), 1)
                                          : OpenSampleFile(name.c_str());
            ASSERT_NE(h, PLENVOX_INVALID_HANDLE);
            body(h);
            close(h);
        };
    };

    struct Case {
        const char *name;
        std::function<void()> call;
    };
    const std::vector<Case> cases = {
        {"OpenSampleFile", [&] { close(OpenSampleFile(in16.c_str())); }},
        {"CreateSampleFile", [&] { close(CreateSampleFile(out.c_str(), 1)); }},
        {"ReadWaveHeader", onFile(in24, false, [&](PlenvoxHandle h) {
             ReadWaveHeader(h, &record, &count); })},
        {"WriteWaveHeader", onFile(out, true, [&](PlenvoxHandle h) {
             WaveHeader w = h16;
             WriteWaveHeader(h, &w, kItems); })},
        {"WriteWaveHeader refused", onFile(out, true, [&](PlenvoxHandle h) {
             WaveHeader w = h16;
             w.fmtSize = 40;
             WriteWaveHeader(h, &w, kItems); })},
        {"ReadIntBlock 16", onFile(in16, false, [&](PlenvoxHandle h) {
             ReadIntBlock(h, slots.data(), kItems, &h16); })},
        {"ReadIntBlock 24", onFile(in24, false, [&](PlenvoxHandle h) {
             ReadIntBlock(h, slots.data(), kItems, &h24); })},
        {"ReadIntBlock 24 small", onFile(in24, false, [&](PlenvoxHandle h) {
             ReadIntBlock(h, slots.data(), kSmall, &h24); })},
        {"WriteIntBlock 16", onFile(out, true, [&](PlenvoxHandle h) {
             WriteIntBlock(h, slots.data(), kItems, &h16); })},
        {"WriteIntBlock 24", onFile(out, true, [&](PlenvoxHandle h) {
             WriteIntBlock(h, slots.data(), kItems, &h24); })},
        {"WriteIntBlock 24 small", onFile(out, true, [&](PlenvoxHandle h) {
             WriteIntBlock(h, slots.data(), kSmall, &h24); })},
        {"ReadFloatBlock", onFile(in16, false, [&](PlenvoxHandle h) {
             ReadFloatBlock(h, samples.data(), kItems / 2); })},
        {"WriteFloatBlock", onFile(out, true, [&](PlenvoxHandle h) {
             WriteFloatBlock(h, samples.data(), kItems); })},
        {"ResetFilePointer", onFile(in16, false, [](PlenvoxHandle h) { ResetFilePointer(h); })},
        {"MoveFilePointer", onFile(in16, false, [](PlenvoxHandle h) { MoveFilePointer(h, 100); })},
        {"GetFilePointer", onFile(in16, false, [](PlenvoxHandle h) { GetFilePointer(h); })},
        {"Int2FloatBlock", [&] { Int2FloatBlock(slots.data(), samples.data(), kItems, 0); }},
        {"Float2IntBlock", [&] { Float2IntBlock(samples.data(), slots.data(), kItems, 0); }},
        {"ProcessSampleBlock", [&] { ProcessSampleBlock(samples.data(), kItems, &shape); }},
        {"GetValueRange", [&] { GetValueRange(samples.data(), kItems, &low, &high); }},
        {"TanH", [] { volatile float r = TanH(0.5f); (void)r; }},
        {"ArTanH", [] { volatile float r = ArTanH(0.5f); (void)r; }},
        {"dB", [] { volatile float r = dB(0.5f); (void)r; }},
        {"dB1", [] { volatile float r = dB1(-6.0f); (void)r; }},
        {"Sign", [] { volatile int8_t r = Sign(-0.5f); (void)r; }},
        {"GetEngineVersion", [&] { GetEngineVersion(&version); }},
    };

    // The test's own frames around a call. What the file cases measure holds
    // the open and close of their handle too: every frame but these counts.
    const size_t plain = stackDepthOf([] {});
    ASSERT_NE(plain, SIZE_MAX);
    const std::string output = testsupport::captureStandardOutput([&] {
        for (const Case &c : cases) {
            // Once before, so that the test's own calls find their symbols
            // bound (the library binds its own when it is loaded).
            c.call();
            const size_t depth = stackDepthOf(c.call);
            ASSERT_NE(depth, SIZE_MAX) << c.name;
            const size_t need = depth > plain ? depth - plain : 0;
            // Sanitizers widen every frame; there the calls need only fit.
            if (!kInstrumented) {
                EXPECT_LE(need, kStackNeed) << c.name << " uses " << need << " bytes of stack";
            }
        }
    });
    EXPECT_EQ(output.find("*ERROR*: "), 0u);
}

// ---- Signals ----

// What a write meets: a pipe whose reader has gone (SIGPIPE), or a regular
// file at the process's file size limit (SIGXFSZ).
enum class Target { BrokenPipe, SizeLimit };
// What the caller did about the signals: nothing, a handler of its own, or
// blocked with one of each already pending.
enum class Caller { DefaultAction, Handler, BlockedAndPending };

volatile sig_atomic_t gHandled = 0;

struct SignalState {
    sigset_t mask, pending;
};

SignalState signalState()
{
    SignalState s;
    sigprocmask(SIG_BLOCK, nullptr, &s.mask);
    sigpending(&s.pending);
    return s;
}

bool sameSignals(const SignalState &a, const SignalState &b)
{
    for (int sig : {SIGPIPE, SIGXFSZ})
        if (sigismember(&a.mask, sig) != sigismember(&b.mask, sig)
            || sigismember(&a.pending, sig) != sigismember(&b.pending, sig))
            return false;
    return true;
}

// Sets the caller's side up in the child.
void prepareCaller(Caller caller)
{
    for (int sig : {SIGPIPE, SIGXFSZ})
        signal(sig, caller == Caller::Handler ? [](int) { gHandled = 1; } : SIG_DFL);
    if (caller == Caller::BlockedAndPending) {
        sigset_t both;
        sigemptyset(&both);
        sigaddset(&both, SIGPIPE);
        sigaddset(&both, SIGXFSZ);
        sigprocmask(SIG_BLOCK, &both, nullptr);
        raise(SIGPIPE);
        raise(SIGXFSZ);
    }
}

void limitFileSize(rlim_t bytes)
{
    rlimit r;
    getrlimit(RLIMIT_FSIZE, &r);
    r.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &r);
}

// A handle whose writes meet target: the write end of a pipe without its
// reader, or a new file placed after its 44-byte header while the process
// may write no more than `limit` bytes into any file.
PlenvoxHandle handleAtTheEdge(Target target, const std::string &name, rlim_t limit)
{
    if (target == Target::BrokenPipe) {
        int p[2];
        if (pipe(p) != 0)
            return PLENVOX_INVALID_HANDLE;
        close(p[0]);
        return p[1];
    }
    const PlenvoxHandle h = CreateSampleFile(name.c_str(), 1);
    limitFileSize(limit);
    if (lseek(h, 44, SEEK_SET) != 44)
        return PLENVOX_INVALID_HANDLE;
    return h;
}

// Every write of the library on a pipe nobody reads and at the file size
// limit: the failure results, errno telling why, and the caller's signal
// mask, pending signals and handlers exactly as before.
TEST_F(Guest, WritesNeverEndTheProcessBySignal)
{
    const WaveHeader h16 = pcmHeader(1, 2, 16);
    const int32_t items[8] = {1 << 16, 2 << 16, 3 << 16, 4 << 16, 5 << 16, 6 << 16, 7 << 16, 8 << 16};
    const float floats[8] = {0.5f, -0.5f, 0.25f, -0.25f, 0.125f, 0, 1, -1};
    struct Write {
        const char *name;
        std::function<uint32_t(PlenvoxHandle)> call;
        rlim_t limit;       // file size limit: 3 bytes after the header, or inside it
        uint32_t atLimit;   // the result there
        bool errorLine;
    };
    const std::vector<Write> writes = {
        {"WriteIntBlock", [&](PlenvoxHandle h) { return WriteIntBlock(h, items, 8, &h16); }, 47, 1, false},
        {"WriteFloatBlock", [&](PlenvoxHandle h) { return WriteFloatBlock(h, floats, 8); }, 47, 0, false},
        {"WriteWaveHeader", [&](PlenvoxHandle h) {
             WaveHeader w = h16;
             return WriteWaveHeader(h, &w, 8); }, 10, 0, true},
    };
    for (Target target : {Target::BrokenPipe, Target::SizeLimit}) {
        for (Caller caller : {Caller::DefaultAction, Caller::Handler, Caller::BlockedAndPending}) {
            for (const Write &w : writes) {
                EXPECT_TRUE(inChild([&](Failures &f) {
                    prepareCaller(caller);
                    const std::string name = dir.file("edge.wav");
                    testsupport::CapturedOutput output;
                    const PlenvoxHandle h = handleAtTheEdge(target, name, w.limit);
                    const SignalState before = signalState();
                    errno = 0;
                    const uint32_t result = w.call(h);
                    const int error = errno;
                    const SignalState after = signalState();
                    limitFileSize(RLIM_INFINITY);
                    close(h);

                    const int expectedError = target == Target::BrokenPipe ? EPIPE : EFBIG;
                    const uint32_t expected = target == Target::BrokenPipe ? 0 : w.atLimit;
                    CHILD_CHECK(f, result == expected);
                    CHILD_CHECK(f, error == expectedError);
                    CHILD_CHECK(f, sameSignals(before, after));
                    CHILD_CHECK(f, gHandled == 0);
                    if (w.errorLine) {
                        const std::string line = output.text();
                        CHILD_CHECK(f, isOneErrorLine(line));
                        CHILD_CHECK(f, line.find(std::strerror(expectedError)) != std::string::npos);
                    }
                })) << w.name << ", target " << static_cast<int>(target) << ", caller "
                    << static_cast<int>(caller);
            }
        }
    }
}

// A write that succeeds leaves errno and the signal mask as the caller had
// them.
TEST_F(Guest, SuccessfulWritesKeepErrnoAndTheSignalMask)
{
    const std::string name = dir.file("fine.wav");
    const PlenvoxHandle h = CreateSampleFile(name.c_str(), 1);
    ASSERT_NE(h, PLENVOX_INVALID_HANDLE);
    WaveHeader w = pcmHeader(1, 2, 16);
    const int32_t items[4] = {};
    const float floats[4] = {};
    const SignalState before = signalState();
    errno = ERANGE;
    EXPECT_EQ(WriteWaveHeader(h, &w, 4), 44u);
    EXPECT_EQ(WriteIntBlock(h, items, 4, &w), 4u);
    EXPECT_EQ(WriteFloatBlock(h, floats, 4), 4u);
    EXPECT_EQ(errno, ERANGE);
    EXPECT_TRUE(sameSignals(before, signalState()));
    close(h);
}

volatile sig_atomic_t gDelivered = 0;

void countDelivery(int)
{
    gDelivered = gDelivered + 1;
}

void sleepMilliseconds(long ms)
{
    const struct timespec t = {ms / 1000, (ms % 1000) * 1000000};
    nanosleep(&t, nullptr);
}

// The caller's own signals survive a failed write: with the signal blocked
// and one already pending for the process (kill), for the thread (raise) or
// both, exactly those are delivered once the caller unblocks it, no more
// (the write's own merged into the thread's) and no fewer.
TEST_F(Guest, FailedWritesLeaveTheCallersPendingSignals)
{
    enum class Pending { None, Process, Thread, Both };
    struct Case {
        Target target;
        int signal;
    };
    const WaveHeader h16 = pcmHeader(1, 2, 16);
    const float floats[4] = {};
    for (const Case c : {Case{Target::BrokenPipe, SIGPIPE}, Case{Target::SizeLimit, SIGXFSZ}}) {
        for (Pending pending : {Pending::None, Pending::Process, Pending::Thread, Pending::Both}) {
            EXPECT_TRUE(inChild([&](Failures &f) {
                gDelivered = 0;
                signal(c.signal, countDelivery);
                sigset_t one;
                sigemptyset(&one);
                sigaddset(&one, c.signal);
                sigprocmask(SIG_BLOCK, &one, nullptr);
                if (pending == Pending::Process || pending == Pending::Both)
                    kill(getpid(), c.signal);
                if (pending == Pending::Thread || pending == Pending::Both)
                    raise(c.signal);
                const PlenvoxHandle h = handleAtTheEdge(c.target, dir.file("edge.wav"), 10);
                CHILD_CHECK(f, WriteFloatBlock(h, floats, 4) == 0);
                WaveHeader w = h16;
                testsupport::CapturedOutput output;
                CHILD_CHECK(f, WriteWaveHeader(h, &w, 4) == 0);
                limitFileSize(RLIM_INFINITY);
                close(h);
                sigprocmask(SIG_UNBLOCK, &one, nullptr);
                const int expected = pending == Pending::None ? 0 : pending == Pending::Both ? 2 : 1;
                CHILD_CHECK(f, gDelivered == expected);
            })) << "signal " << c.signal << ", pending " << static_cast<int>(pending);
        }
    }
}

// A signal another process sends while a write goes on is the caller's, even
// when errno still tells of an earlier failed write: the write is held up on
// a full pipe, the signal comes, the write succeeds, the handler runs.
TEST_F(Guest, SignalsSentDuringASuccessfulWriteReachTheCaller)
{
    EXPECT_TRUE(inChild([&](Failures &f) {
        int ends[2];
        CHILD_CHECK(f, pipe(ends) == 0);
        // Full: the next write waits for the reader.
        fcntl(ends[1], F_SETFL, O_NONBLOCK);
        const char fill[4096] = {};
        while (write(ends[1], fill, sizeof fill) > 0) {
        }
        fcntl(ends[1], F_SETFL, 0);
        gDelivered = 0;
        signal(SIGPIPE, countDelivery);
        const pid_t caller = getpid();
        Background other([&](Failures &) {
            close(ends[1]);
            sleepMilliseconds(200);      // the caller is in its write by now
            kill(caller, SIGPIPE);
            sleepMilliseconds(100);
            char drain[4096];
            while (read(ends[0], drain, sizeof drain) > 0) {
            }
        });
        close(ends[0]);
        const float sample[1] = {0.5f};
        errno = EPIPE;                   // left from some earlier write
        CHILD_CHECK(f, WriteFloatBlock(ends[1], sample, 1) == 1);
        close(ends[1]);
        CHILD_CHECK(f, gDelivered == 1);
        CHILD_CHECK(f, other.wait());
    }));
}

// A background job writing to its terminal with tostop set would be stopped
// by SIGTTOU; the library's writes go through instead, the error line and
// sample blocks alike.
TEST_F(Guest, WritesToTheTerminalNeverStopABackgroundJob)
{
    const std::string readable = dir.file("in.wav");
    writeAll(readable, waveFile(pcmHeader(1, 2, 16), Bytes(8, 0)));
    EXPECT_TRUE(inChild([&](Failures &f) {
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        CHILD_CHECK(f, master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0);
        CHILD_CHECK(f, setsid() > 0);
        // Opened without O_NOCTTY by a session leader: the session's terminal.
        const int terminal = open(ptsname(master), O_RDWR);
        CHILD_CHECK(f, terminal >= 0);
        termios settings {};
        CHILD_CHECK(f, tcgetattr(terminal, &settings) == 0);
        settings.c_lflag |= TOSTOP;
        settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        CHILD_CHECK(f, tcsetattr(terminal, TCSANOW, &settings) == 0);
        signal(SIGTTOU, SIG_DFL);

        Background job([&](Failures &jf) {
            setpgid(0, 0);               // a background process group
            dup2(terminal, STDOUT_FILENO);
            const PlenvoxHandle in = OpenSampleFile(readable.c_str());
            WaveHeader w = pcmHeader(1, 2, 16);
            CHILD_CHECK(jf, WriteWaveHeader(in, &w, 1) == 0);   // the line goes out
            const float sample[1] = {0.25f};
            CHILD_CHECK(jf, WriteFloatBlock(terminal, sample, 1) == 1);
        });
        CHILD_CHECK(f, job.wait());
        // What reached the terminal: the line, then the sample's bytes.
        char seen[256] = {};
        fcntl(master, F_SETFL, O_NONBLOCK);
        const ssize_t n = read(master, seen, sizeof seen - 1);
        CHILD_CHECK(f, n > 4 && std::strncmp(seen, "*ERROR*: ", 9) == 0);
    }));
}

// ---- Floating-point traps ----

// A host that unmasks the floating-point exceptions (debugging builds, some
// audio hosts) is not trapped by a scan or a sign of samples beyond full
// scale, infinite or NaN, quiet or signalling, wherever they lie in blocks of
// every length through the wide steps and their ends; the results are those
// with the exceptions masked.
TEST_F(Guest, NoScanOrSignTrapsWhenTheHostUnmasksExceptions)
{
    const uint32_t kOdd[] = {0x3F800000u, 0xBF800001u, 0x7F7FFFFFu, 0x7F800000u,
                             0xFF800000u, 0x7FC00000u, 0xFFC00001u, 0x7F800001u, 0xFF800001u};
    struct Scan {
        uint32_t low, high;
        int8_t signs[40];
    };
    // Block n of odd value k at place p: in-range samples around it.
    auto block = [&](uint32_t n, uint32_t odd, uint32_t at) {
        std::vector<float> b(n);
        for (uint32_t i = 0; i < n; ++i)
            b[i] = static_cast<float>(static_cast<int>(i) - 20) / 32.0f;
        b[at] = std::bit_cast<float>(odd);
        return b;
    };
    auto scan = [](const std::vector<float> &b) {
        Scan s{};
        float lo = 0, hi = 0;
        GetValueRange(b.data(), static_cast<uint32_t>(b.size()), &lo, &hi);
        s.low = std::bit_cast<uint32_t>(lo);
        s.high = std::bit_cast<uint32_t>(hi);
        for (size_t i = 0; i < b.size(); ++i)
            s.signs[i] = Sign(b[i]);
        return s;
    };
    std::vector<Scan> masked;
    for (uint32_t n = 1; n <= 40; ++n)
        for (uint32_t odd : kOdd)
            for (uint32_t at = 0; at < n; ++at)
                masked.push_back(scan(block(n, odd, at)));
    EXPECT_TRUE(inChild([&](Failures &f) {
        feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW);
        size_t k = 0;
        for (uint32_t n = 1; n <= 40; ++n)
            for (uint32_t odd : kOdd)
                for (uint32_t at = 0; at < n; ++at) {
                    const Scan s = scan(block(n, odd, at));
                    const Scan &m = masked[k++];
                    CHILD_CHECK(f, s.low == m.low && s.high == m.high
                                       && std::memcmp(s.signs, m.signs, n) == 0);
                }
        fedisableexcept(FE_ALL_EXCEPT);
    }));
    // NaN is never taken into the range, and is neither above nor equal to
    // zero: {NaN} is the sixth block of length 1.
    EXPECT_EQ(masked[5].low, std::bit_cast<uint32_t>(1.0f));
    EXPECT_EQ(masked[5].high, std::bit_cast<uint32_t>(-1.0f));
    EXPECT_EQ(Sign(std::bit_cast<float>(0x7FC00000u)), -1);
    EXPECT_EQ(Sign(std::bit_cast<float>(0x7F800001u)), -1);
}

// ---- Devices, FIFOs and hangs ----

bool blocking(PlenvoxHandle h)
{
    const int flags = fcntl(h, F_GETFL);
    return flags >= 0 && (flags & O_NONBLOCK) == 0;
}

// Devices take no sharing lock: while one handle holds /dev/null, others
// open it for reading and writing alike. Regular files keep theirs.
TEST_F(Guest, DevicesAreNotLocked)
{
    const PlenvoxHandle writer = CreateSampleFile("/dev/null", 1);
    ASSERT_NE(writer, PLENVOX_INVALID_HANDLE);
    const PlenvoxHandle second = CreateSampleFile("/dev/null", 1);
    const PlenvoxHandle reader = OpenSampleFile("/dev/null");
    EXPECT_NE(second, PLENVOX_INVALID_HANDLE);
    EXPECT_NE(reader, PLENVOX_INVALID_HANDLE);
    for (PlenvoxHandle h : {writer, second, reader}) {
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        EXPECT_EQ(fcntl(h, F_OFD_GETLK, &lock), 0);
        EXPECT_EQ(lock.l_type, F_UNLCK) << "a lock is held on /dev/null";
        close(h);
    }

    const std::string name = dir.file("regular.wav");
    const PlenvoxHandle file = CreateSampleFile(name.c_str(), 1);
    EXPECT_EQ(OpenSampleFile(name.c_str()), PLENVOX_INVALID_HANDLE);
    close(file);
}

// A FIFO without its other side: open() returns at once either way. Without
// a writer the reader sees an empty file; without a reader the writer's open
// fails. Handles come back blocking and without a lock.
TEST_F(Guest, FifosNeverHoldTheCallerInOpen)
{
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_TRUE(inChild([&](Failures &f) {
        alarm(10);   // a hang ends the child by SIGALRM, and fails the test
        errno = 0;
        CHILD_CHECK(f, CreateSampleFile(fifo.c_str(), 1) == PLENVOX_INVALID_HANDLE);
        CHILD_CHECK(f, errno == ENXIO);

        const PlenvoxHandle reader = OpenSampleFile(fifo.c_str());
        CHILD_CHECK(f, reader != PLENVOX_INVALID_HANDLE);
        CHILD_CHECK(f, blocking(reader));
        WaveHeader h{};
        uint32_t count = 7;
        CHILD_CHECK(f, ReadWaveHeader(reader, &h, &count) == 0);
        CHILD_CHECK(f, count == 0);

        // With a reader there, writers get in, more than one: no lock.
        const PlenvoxHandle writer = CreateSampleFile(fifo.c_str(), 1);
        const PlenvoxHandle second = CreateSampleFile(fifo.c_str(), 1);
        CHILD_CHECK(f, writer != PLENVOX_INVALID_HANDLE && second != PLENVOX_INVALID_HANDLE);
        CHILD_CHECK(f, blocking(writer));
        const float out[3] = {0.5f, -0.25f, 1.0f};
        float in[3] = {};
        CHILD_CHECK(f, WriteFloatBlock(writer, out, 3) == 3);
        CHILD_CHECK(f, ReadFloatBlock(reader, in, 3) == 3);
        CHILD_CHECK(f, std::memcmp(in, out, sizeof in) == 0);
        close(second);
        close(writer);
        close(reader);
    }));
}

// A daemon, a session leader without a terminal, that opens a terminal as a
// sample file does not get it as its controlling terminal.
TEST_F(Guest, TerminalsNeverBecomeTheCallersControllingTerminal)
{
    EXPECT_TRUE(inChild([&](Failures &f) {
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        CHILD_CHECK(f, master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0);
        const std::string name = ptsname(master);
        CHILD_CHECK(f, setsid() > 0);
        const PlenvoxHandle reader = OpenSampleFile(name.c_str());
        CHILD_CHECK(f, reader != PLENVOX_INVALID_HANDLE);
        CHILD_CHECK(f, open("/dev/tty", O_RDWR | O_NOCTTY) < 0 && errno == ENXIO);
        const PlenvoxHandle writer = CreateSampleFile(name.c_str(), 1);
        CHILD_CHECK(f, writer != PLENVOX_INVALID_HANDLE);
        CHILD_CHECK(f, open("/dev/tty", O_RDWR | O_NOCTTY) < 0 && errno == ENXIO);
    }));
}

// A file under a lease held by another process: the open waits until the
// holder gives the lease back, as a plain open does, instead of failing at
// once. A write lease keeps out readers, a read lease writers.
TEST_F(Guest, LeasedFilesOpenOnceTheLeaseIsGivenBack)
{
    const std::string name = dir.file("leased.wav");
    writeAll(name, waveFile(pcmHeader(1, 2, 16), Bytes(8, 0)));
    for (bool write : {false, true}) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        Background holder([&](Failures &f) {
            close(ready[0]);
            gDelivered = 0;
            signal(SIGIO, countDelivery);            // told that the lease is wanted
            const int fd = open(name.c_str(), write ? O_RDONLY : O_RDWR);
            const bool leased = fcntl(fd, F_SETLEASE, write ? F_RDLCK : F_WRLCK) == 0;
            const char state = leased ? 'L' : 'N';
            CHILD_CHECK(f, ::write(ready[1], &state, 1) == 1);
            close(ready[1]);
            if (!leased)
                return;
            for (int i = 0; i < 1000 && gDelivered == 0; ++i)
                sleepMilliseconds(10);
            CHILD_CHECK(f, gDelivered != 0);
            sleepMilliseconds(50);
            fcntl(fd, F_SETLEASE, F_UNLCK);
            close(fd);
        });
        close(ready[1]);
        char state = 0;
        ASSERT_EQ(read(ready[0], &state, 1), 1);
        close(ready[0]);
        if (state != 'L') {
            EXPECT_TRUE(holder.wait());
            GTEST_SKIP() << "this file system takes no leases";
        }
        errno = 0;
        const PlenvoxHandle h = write ? CreateSampleFile(name.c_str(), 1)
                                      : OpenSampleFile(name.c_str());
        EXPECT_NE(h, PLENVOX_INVALID_HANDLE) << (write ? "writer: " : "reader: ") << std::strerror(errno);
        EXPECT_EQ(errno, 0);
        EXPECT_TRUE(holder.wait());
        if (h != PLENVOX_INVALID_HANDLE)
            close(h);
        writeAll(name, waveFile(pcmHeader(1, 2, 16), Bytes(8, 0)));
    }
}

// ---- Pipes ----

// A wave file through pipes both ways: the header goes out and comes in
// whole, with the position a pipe has (none: 4294967295), the sample count,
// and no error line; the samples follow it.
TEST_F(Guest, WaveFilesGoThroughPipes)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    testsupport::CapturedOutput output;
    WaveHeader sent = pcmHeader(1, 2, 16);
    const int32_t samples[3] = {1 << 16, -(2 << 16), 0x7FFF << 16};
    EXPECT_EQ(WriteWaveHeader(ends[1], &sent, 3), PLENVOX_BAD_POSITION);
    EXPECT_EQ(WriteIntBlock(ends[1], samples, 3, &sent), 3u);
    close(ends[1]);

    WaveHeader received{};
    uint32_t count = 0;
    EXPECT_EQ(ReadWaveHeader(ends[0], &received, &count), PLENVOX_BAD_POSITION);
    EXPECT_EQ(count, 3u);
    // Copied out of the packed record, whose fields are not aligned.
    EXPECT_EQ(uint32_t{received.dataSize}, 6u);
    EXPECT_EQ(unsigned{received.nBlockAlign}, 2u);
    EXPECT_EQ(unsigned{received.wBitsPerSample}, 16u);
    int32_t back[4] = {};
    EXPECT_EQ(ReadIntBlock(ends[0], back, 4, &received), 3u);
    EXPECT_EQ(std::memcmp(back, samples, sizeof samples), 0);
    close(ends[0]);
    EXPECT_EQ(output.text(), "");
}

// ---- The error line ----

// A caller that closed its standard output gets descriptor 1 back from
// CreateSampleFile; the line of a refused header must not land in the file,
// nor through another descriptor of the same file. Anywhere else it does.
TEST_F(Guest, TheErrorLineNeverGoesIntoTheFileBeingWritten)
{
    enum class Output { IsTheHandle, SameFileElsewhere, AnotherFile };
    for (Output kind : {Output::IsTheHandle, Output::SameFileElsewhere, Output::AnotherFile}) {
        const std::string name = dir.file("out.wav"), other = dir.file("stdout.txt");
        EXPECT_TRUE(inChild([&](Failures &f) {
            if (kind == Output::IsTheHandle)
                close(STDOUT_FILENO);
            const PlenvoxHandle h = CreateSampleFile(name.c_str(), 1);
            CHILD_CHECK(f, h != PLENVOX_INVALID_HANDLE);
            if (kind == Output::IsTheHandle) {
                CHILD_CHECK(f, h == STDOUT_FILENO);
            } else {
                close(STDOUT_FILENO);
                const std::string &target = kind == Output::AnotherFile ? other : name;
                CHILD_CHECK(f, open(target.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600) == STDOUT_FILENO);
            }
            WaveHeader w = pcmHeader(1, 2, 16);
            w.fmtSize = 19;   // refused: above 18
            CHILD_CHECK(f, WriteWaveHeader(h, &w, 10) == 0);
            close(h);
        })) << "output kind " << static_cast<int>(kind);
        EXPECT_TRUE(readAll(name).empty()) << "output kind " << static_cast<int>(kind);
        if (kind == Output::AnotherFile) {
            const Bytes line = readAll(other);
            EXPECT_TRUE(isOneErrorLine(std::string(line.begin(), line.end())));
        }
    }
}

// ---- The walk at the end of 32-bit positions ----

// Sparse files with a chunk that carries the walk close to 4 GiB: the walk
// goes no further than a position can say. Zero bytes are chunk headers of
// size 0; a data chunk header that ends at 4294967294 gives the largest
// position there is, one that would end at 4294967295 or beyond gives 0.
TEST_F(Guest, TheWalkEndsBeforeThirtyTwoBitsRunOut)
{
    constexpr uint64_t kFar = 0xFFFFEFFE;   // where the skipped chunk ends
    struct Case {
        const char *what;
        uint64_t dataAt;        // 0: nothing but zeros after kFar
        uint32_t result, finalPosition, count;
    };
    const Case cases[] = {
        {"zeros only", 0, 0, 0xFFFFFFFE, 0},
        {"data header ending at 4294967294", 0xFFFFFFF6, 0xFFFFFFFE, 0xFFFFFFFE, 100},
        {"data header ending beyond", 0xFFFFFFFE, 0, 0xFFFFFFFE, 0},
    };
    for (const Case &c : cases) {
        const std::string name = dir.file("far.wav");
        // RIFF, a 16-bit format chunk (44 bytes so far), then a chunk to kFar.
        Bytes start = waveFile(pcmHeader(1, 2, 16), {});
        start.resize(36);
        const uint32_t skip = static_cast<uint32_t>(kFar - 44);
        const uint8_t junk[8] = {'J', 'U', 'N', 'K', static_cast<uint8_t>(skip),
                                 static_cast<uint8_t>(skip >> 8), static_cast<uint8_t>(skip >> 16),
                                 static_cast<uint8_t>(skip >> 24)};
        start.insert(start.end(), junk, junk + 8);
        writeAll(name, start);
        const int fd = open(name.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, static_cast<off_t>((uint64_t{1} << 32) + 65536)), 0) << c.what;
        if (c.dataAt != 0) {
            const uint8_t data[8] = {'d', 'a', 't', 'a', 200, 0, 0, 0};
            ASSERT_EQ(pwrite(fd, data, 8, static_cast<off_t>(c.dataAt)), 8);
        }
        close(fd);

        const PlenvoxHandle h = OpenSampleFile(name.c_str());
        ASSERT_NE(h, PLENVOX_INVALID_HANDLE);
        WaveHeader record{};
        uint32_t count = 7;
        EXPECT_EQ(ReadWaveHeader(h, &record, &count), c.result) << c.what;
        EXPECT_EQ(count, c.count) << c.what;
        EXPECT_EQ(lseek(h, 0, SEEK_CUR), static_cast<off_t>(c.finalPosition)) << c.what;
        close(h);
    }
}

} // namespace
