// The stack a program lends Plenvox.dll: no export needs more than the 8 KiB
// that Plenvox.h promises. Each call runs on a thread of its own that paints
// the unused part of its stack first; the deepest byte changed afterwards
// tells how far down the call wrote.
#include "Plenvox.h"
#include "captured_output.h"
#include "scratch_dir.h"
#include "wave_bytes.h"
#include "win32_files.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr size_t kStackNeed = 8192;
constexpr unsigned char kPaint = 0xA5;
// Committed for the measuring thread when it starts, far more than any
// export may need: every write of a call lands in painted memory.
constexpr SIZE_T kThreadStack = 256 * 1024;

// What a measured call works on and gives back.
using Call = std::function<uint32_t(HANDLE)>;

struct Measurement {
    const Call *call;
    HANDLE handle;
    uint32_t result = 0;
    size_t depth = 0;   // from the stack pointer at the call down to the deepest write
};

// The thread's information block, whose own address it holds where fs
// points on 32-bit Windows, gs on x64. (NtCurrentTeb reads the same, through
// a header form that draws GCC 12's -Warray-bounds on x64.)
NT_TIB *threadInformationBlock()
{
    NT_TIB *self;
#if defined(__x86_64__)
    asm("movq %%gs:0x30, %0" : "=r"(self));
#else
    asm("movl %%fs:0x18, %0" : "=r"(self));
#endif
    return self;
}

DWORD WINAPI measureOnThisThread(void *arg)
{
    auto *m = static_cast<Measurement *>(arg);
    // This frame's stack pointer: nothing of it lies below, and the call
    // writes nothing above it but what this frame hands over.
    uintptr_t top;
#if defined(__x86_64__)
    asm volatile("movq %%rsp, %0" : "=r"(top));
#else
    asm volatile("movl %%esp, %0" : "=r"(top));
#endif
    // The low end of what the system committed for this thread's stack.
    auto *const low = static_cast<volatile unsigned char *>(threadInformationBlock()->StackLimit);
    auto *const end = reinterpret_cast<volatile unsigned char *>(top);
    for (volatile unsigned char *p = low; p < end; ++p)
        *p = kPaint;
    m->result = (*m->call)(m->handle);
    volatile unsigned char *deepest = low;
    while (deepest < end && *deepest == kPaint)
        ++deepest;
    m->depth = top - reinterpret_cast<uintptr_t>(deepest);
    return 0;
}

// Runs call(handle) on a new thread with kThreadStack committed.
Measurement measure(const Call &call, HANDLE handle)
{
    Measurement m{&call, handle};
    const HANDLE thread = CreateThread(nullptr, kThreadStack, measureOnThisThread, &m, 0, nullptr);
    EXPECT_NE(thread, nullptr) << GetLastError();
    if (thread) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
    return m;
}

class Win32Stack : public ::testing::Test {
protected:
    testsupport::ScratchDir dir;
};

TEST_F(Win32Stack, EveryExportNeedsAtMostEightKiBOfStack)
{
    // Integer blocks of one request through the transfers' stack buffer, and
    // ones of many, with the buffer placed by the file position.
    constexpr uint32_t kSmall = 1000, kItems = 50000;
    const WaveHeader formats[] = {
        testsupport::pcmHeader(1, 1, 8), testsupport::pcmHeader(1, 2, 16),
        testsupport::pcmHeader(1, 3, 24), testsupport::pcmHeader(1, 4, 32),
    };
    std::vector<int32_t> slots(kItems);
    for (uint32_t i = 0; i < kItems; ++i)
        slots[i] = static_cast<int32_t>(i * 0x9E3779B9u);
    std::vector<float> samples(kItems, 0.25f);

    // A file per width, written by the library itself.
    std::vector<std::string> inputs;
    for (const WaveHeader &format : formats) {
        inputs.push_back(dir.file("in" + std::to_string(format.nBlockAlign) + ".wav"));
        const HANDLE h = CreateSampleFile(inputs.back().c_str(), 1);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        WaveHeader w = format;
        ASSERT_EQ(WriteWaveHeader(h, &w, kItems), 44u);
        ASSERT_EQ(WriteIntBlock(h, slots.data(), kItems, &format), kItems);
        CloseHandle(h);
    }
    // A walk over a chunk larger than the walk's window before the data.
    std::string walk = "RIFF" + std::string(4, '\0') + "WAVE";
    walk += std::string("fmt ") + '\x10' + std::string(3, '\0');
    const char body[16] = {1, 0, 1, 0, 0x40, 0x1F, 0, 0, (char)0x80, 0x3E, 0, 0, 2, 0, 16, 0};
    walk += std::string(body, sizeof body);
    walk += std::string("LIST") + '\x10' + '\x27' + std::string(2, '\0') + std::string(10000, 'x');
    walk += std::string("data") + '\x10' + std::string(3, '\0') + std::string(16, '\0');
    const std::string walkFile = win32files::makeFile(dir.file("walk.wav"), walk);
    const std::string out = dir.file("out.wav");
    const std::string in16 = inputs[1];

    const auto reader = [](const std::string &name) {
        return [name] { return OpenSampleFile(name.c_str()); };
    };
    const auto writer = [&out] { return CreateSampleFile(out.c_str(), 1); };
    WaveHeader record{};
    uint32_t count = 0;
    uint16_t version = 0;
    float low = 0, high = 0;
    SampleFunction shape = TanH;
    HANDLE opened = INVALID_HANDLE_VALUE;

    struct Case {
        std::string name;
        std::function<HANDLE()> open;   // the handle the call gets; none when empty
        Call call;
        uint32_t result;
    };
    std::vector<Case> cases = {
        {"OpenSampleFile", {}, [&](HANDLE) {
             opened = OpenSampleFile(in16.c_str());
             return uint32_t{opened != INVALID_HANDLE_VALUE}; }, 1},
        {"CreateSampleFile", {}, [&](HANDLE) {
             opened = CreateSampleFile(out.c_str(), 1);
             return uint32_t{opened != INVALID_HANDLE_VALUE}; }, 1},
        {"ReadWaveHeader", reader(walkFile), [&](HANDLE h) {
             return ReadWaveHeader(h, &record, &count); }, 12 + 8 + 16 + 8 + 10000 + 8},
        {"WriteWaveHeader", writer, [&](HANDLE h) {
             WaveHeader w = formats[1];
             return WriteWaveHeader(h, &w, kItems); }, 44},
        {"WriteWaveHeader refused", writer, [&](HANDLE h) {
             WaveHeader w = formats[1];
             w.fmtSize = 19;
             return WriteWaveHeader(h, &w, kItems); }, 0},
        {"WriteWaveHeader failed write", reader(in16), [&](HANDLE h) {
             WaveHeader w = formats[1];
             return WriteWaveHeader(h, &w, kItems); }, 0},
        {"ReadFloatBlock", reader(inputs[3]), [&](HANDLE h) {
             return ReadFloatBlock(h, samples.data(), kItems); }, kItems},
        {"WriteFloatBlock", writer, [&](HANDLE h) {
             return WriteFloatBlock(h, samples.data(), kItems); }, kItems},
        {"ResetFilePointer", reader(in16), [](HANDLE h) { return ResetFilePointer(h); }, 0},
        {"MoveFilePointer", reader(in16), [](HANDLE h) { return MoveFilePointer(h, 100); }, 100},
        {"GetFilePointer", reader(in16), [](HANDLE h) { return GetFilePointer(h); }, 0},
        {"Int2FloatBlock", {}, [&](HANDLE) {
             Int2FloatBlock(slots.data(), samples.data(), kItems, 0);
             return 0u; }, 0},
        {"Float2IntBlock", {}, [&](HANDLE) {
             Float2IntBlock(samples.data(), slots.data(), kItems, 0);
             return 0u; }, 0},
        {"ProcessSampleBlock", {}, [&](HANDLE) {
             ProcessSampleBlock(samples.data(), kItems, &shape);
             return 0u; }, 0},
        {"GetValueRange", {}, [&](HANDLE) {
             GetValueRange(samples.data(), kItems, &low, &high);
             return 0u; }, 0},
        {"TanH", {}, [](HANDLE) { return uint32_t{TanH(0.5f) > 0.46f}; }, 1},
        {"ArTanH", {}, [](HANDLE) { return uint32_t{ArTanH(0.5f) > 0.54f}; }, 1},
        {"dB", {}, [](HANDLE) { return uint32_t{dB(0.5f) < -6.0f}; }, 1},
        {"dB1", {}, [](HANDLE) { return uint32_t{dB1(-6.0f) < -0.5f}; }, 1},
        {"Sign", {}, [](HANDLE) { return static_cast<uint32_t>(Sign(-0.5f)); }, UINT32_MAX},
        {"GetEngineVersion", {}, [&](HANDLE) {
             return uint32_t{GetEngineVersion(&version) != nullptr}; }, 1},
    };
    for (size_t i = 0; i < std::size(formats); ++i) {
        const WaveHeader *format = &formats[i];
        const std::string width = std::to_string(format->wBitsPerSample);
        cases.push_back({"ReadIntBlock " + width, reader(inputs[i]), [&, format](HANDLE h) {
                             return ReadIntBlock(h, slots.data(), kItems, format); }, kItems});
        cases.push_back({"WriteIntBlock " + width, writer, [&, format](HANDLE h) {
                             return WriteIntBlock(h, slots.data(), kItems, format); }, kItems});
        cases.push_back({"ReadIntBlock small " + width, reader(inputs[i]), [&, format](HANDLE h) {
                             return ReadIntBlock(h, slots.data(), kSmall, format); }, kSmall});
        cases.push_back({"WriteIntBlock small " + width, writer, [&, format](HANDLE h) {
                             return WriteIntBlock(h, slots.data(), kSmall, format); }, kSmall});
    }

    const auto run = [&](const Case &c, bool measured) {
        const HANDLE h = c.open ? c.open() : INVALID_HANDLE_VALUE;
        if (c.open) {
            EXPECT_NE(h, INVALID_HANDLE_VALUE) << c.name;
        }
        Measurement m{&c.call, h};
        if (measured)
            m = measure(c.call, h);
        else
            m.result = c.call(h);
        EXPECT_EQ(m.result, c.result) << c.name;
        for (HANDLE used : {h, opened})
            if (used != INVALID_HANDLE_VALUE)
                CloseHandle(used);
        opened = INVALID_HANDLE_VALUE;
        return m.depth;
    };

    // The depth of a call that does nothing, which every other depth holds
    // too.
    const Case empty{"nothing", {}, [](HANDLE) { return 0u; }, 0};
    const size_t plain = run(empty, true);
    // And the measurement sees how deep a call wrote: to the low end of a
    // local block.
    constexpr size_t kDeep = 16384;
    const Case deep{"deep", {}, [](HANDLE) {
                        volatile unsigned char block[kDeep];
                        block[0] = 1;
                        return uint32_t{block[0]}; }, 1};
    ASSERT_GE(run(deep, true), plain + kDeep);

    std::vector<size_t> needs;
    const std::string output = testsupport::captureStandardOutput([&] {
        for (const Case &c : cases) {
            // Once before, so that whatever the system does on a first call
            // is done.
            run(c, false);
            const size_t depth = run(c, true);
            needs.push_back(depth > plain ? depth - plain : 0);
        }
    });
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_LE(needs[i], kStackNeed) << cases[i].name;
        std::printf("%-30s %5zu bytes of stack\n", cases[i].name.c_str(), needs[i]);
    }
    // Both failing header writes wrote their line, on either run.
    size_t lines = 0;
    for (size_t at = output.find("*ERROR*: "); at != std::string::npos;
         at = output.find("*ERROR*: ", at + 1))
        ++lines;
    EXPECT_EQ(lines, 4u) << output;
}

} // namespace
