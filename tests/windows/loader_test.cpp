// Plenvox.dll as a program that loads it sees it: every export by its exact
// name and by its ordinal, nothing for another spelling, and the calling
// convention: on 32-bit x86 stdcall with the slot counts of the export table,
// on x64 the platform's, which keeps the registers the caller owns.
#include "Plenvox.h"
#include "scratch_dir.h"
#include "slot_edges.h"
#include "wave_bytes.h"

#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <fenv.h>
#include <float.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Export {
    const char *name;
    unsigned ordinal;
    unsigned slots;   // argument slots: 4 bytes each on 32-bit x86, registers on x64
};

// Ordinals run from 1 to 21 without a gap. A new export needs a row here, a call in
// EveryExportRemovesItsArgumentSlots, and new values where the tests spell out 21 and 22.
const Export kExports[] = {
    {"ProcessSampleBlock", 1, 3}, {"GetValueRange", 2, 4},    {"ArTanH", 3, 1},
    {"TanH", 4, 1},               {"dB1", 5, 1},              {"dB", 6, 1},
    {"Sign", 7, 1},               {"WriteFloatBlock", 8, 3},  {"WriteIntBlock", 9, 4},
    {"Float2IntBlock", 10, 4},    {"Int2FloatBlock", 11, 4},  {"ReadFloatBlock", 12, 3},
    {"ReadIntBlock", 13, 4},      {"WriteWaveHeader", 14, 3}, {"ReadWaveHeader", 15, 3},
    {"CreateSampleFile", 16, 2},  {"OpenSampleFile", 17, 1},  {"GetFilePointer", 18, 1},
    {"MoveFilePointer", 19, 2},   {"ResetFilePointer", 20, 1}, {"GetEngineVersion", 21, 1},
};

// An argument as the caller's slot holds it: a pointer, an integer, or a
// float's bits in the low 32 bits.
using Slot = uintptr_t;

} // namespace

#if defined(__i386__)
// Calls function with the given 32-bit slots pushed last to first and reports
// how many bytes of them the function removed from the stack before it
// returned; the stack pointer is restored whatever it did. A float result is
// popped from the x87 stack into *floatResult when that is not null.
extern "C" uint32_t callWithSlots(const void *function, const uint32_t *slots, uint32_t count,
                                  int32_t *removedBytes, float *floatResult);

asm(R"(
    .text
    .globl _callWithSlots
_callWithSlots:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 12(%ebp), %esi
    movl 16(%ebp), %ecx
    movl %esp, %edi
1:  testl %ecx, %ecx
    jz 2f
    decl %ecx
    pushl (%esi,%ecx,4)
    jmp 1b
2:  call *8(%ebp)
    movl %esp, %ecx
    subl %edi, %ecx
    movl %edi, %esp
    movl 16(%ebp), %edx
    leal (%ecx,%edx,4), %ecx
    movl 20(%ebp), %edx
    movl %ecx, (%edx)
    movl 24(%ebp), %edx
    testl %edx, %edx
    jz 3f
    fstps (%edx)
3:  popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
)");
#else
// Calls function with the four slots as x64 passes them, slot i both in the
// i-th integer register (rcx, rdx, r8, r9) and in xmm<i>, after putting a
// marker into every register the callee must keep (rbx, rbp, rsi, rdi,
// r12-r15, xmm6-xmm15), and reports in *changed a bit for each marker the
// call did not keep: bits 0-7 the general registers in that order, 8-17
// xmm6-xmm15. Returns rax; a float result is read from xmm0 into
// *floatResult when that is not null.
extern "C" uint64_t callKeepingRegisters(const void *function, const uint64_t *slots,
                                         uint32_t *changed, float *floatResult);

asm(R"(
    .macro checkRegister reg, bit
    movabsq $0x5AA5000000000000 + \bit, %rdx
    cmpq %rdx, %\reg
    je 1f
    orl $1 << \bit, %ecx
1:
    .endm
    .macro checkXmm n
    movups %xmm\n, (%rsp)
    movabsq $0xA55A000000000000 + \n, %rdx
    cmpq %rdx, (%rsp)
    jne 2f
    cmpq %rdx, 8(%rsp)
    je 1f
2:  orl $1 << (\n + 2), %ecx
1:
    .endm

    .text
    .globl callKeepingRegisters
callKeepingRegisters:
    pushq %rbp
    pushq %rbx
    pushq %rsi
    pushq %rdi
    pushq %r12
    pushq %r13
    pushq %r14
    pushq %r15
    # 0: the callee's shadow space, 32: function, changed, floatResult,
    # 64: the caller's xmm6-xmm15; the stack stays 16-byte aligned.
    subq $232, %rsp
    movq %rcx, 32(%rsp)
    movq %r8, 40(%rsp)
    movq %r9, 48(%rsp)
    .irp n, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
    movups %xmm\n, 64 + 16 * (\n - 6)(%rsp)
    movabsq $0xA55A000000000000 + \n, %rax
    movq %rax, %xmm\n
    punpcklqdq %xmm\n, %xmm\n
    .endr
    movabsq $0x5AA5000000000000, %rbx
    movabsq $0x5AA5000000000001, %rbp
    movabsq $0x5AA5000000000002, %rsi
    movabsq $0x5AA5000000000003, %rdi
    movabsq $0x5AA5000000000004, %r12
    movabsq $0x5AA5000000000005, %r13
    movabsq $0x5AA5000000000006, %r14
    movabsq $0x5AA5000000000007, %r15
    movq 0(%rdx), %rcx
    movq 16(%rdx), %r8
    movq 24(%rdx), %r9
    movq 8(%rdx), %rdx
    movq %rcx, %xmm0
    movq %rdx, %xmm1
    movq %r8, %xmm2
    movq %r9, %xmm3
    call *32(%rsp)
    xorl %ecx, %ecx
    checkRegister rbx, 0
    checkRegister rbp, 1
    checkRegister rsi, 2
    checkRegister rdi, 3
    checkRegister r12, 4
    checkRegister r13, 5
    checkRegister r14, 6
    checkRegister r15, 7
    .irp n, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
    checkXmm \n
    .endr
    movq 40(%rsp), %rdx
    movl %ecx, (%rdx)
    movq 48(%rsp), %rdx
    testq %rdx, %rdx
    jz 3f
    movss %xmm0, (%rdx)
3:  .irp n, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
    movups 64 + 16 * (\n - 6)(%rsp), %xmm\n
    .endr
    addq $232, %rsp
    popq %r15
    popq %r14
    popq %r13
    popq %r12
    popq %rdi
    popq %rsi
    popq %rbx
    popq %rbp
    ret

    # What the register check must see: a function that changes every
    # register its caller owns, and one that changes none.
    .globl changeEveryKeptRegister
changeEveryKeptRegister:
    .irp r, rbx, rbp, rsi, rdi, r12, r13, r14, r15
    notq %\r
    .endr
    .irp n, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
    pxor %xmm\n, %xmm\n
    .endr
    ret
    .globl changeNoKeptRegister
changeNoKeptRegister:
    ret
)");
extern "C" void changeEveryKeptRegister();
extern "C" void changeNoKeptRegister();
#endif

namespace {

Slot slot(const void *address)
{
    return reinterpret_cast<uintptr_t>(address);
}

Slot slot(float value)
{
    return std::bit_cast<uint32_t>(value);
}

// A call of an export through its argument slots, as a caller of another
// compiler makes it: the integer result, and whether the export kept the
// convention (on 32-bit x86 it removed 4 bytes per slot from the stack, on
// x64 it kept every register its caller owns), with what it did instead.
struct SlotCall {
    Slot value;
    bool kept;
    std::string instead;
};

SlotCall callThroughSlots(const void *function, const std::vector<Slot> &slots,
                          float *floatResult)
{
#if defined(__i386__)
    const auto count = static_cast<uint32_t>(slots.size());
    int32_t removed = -1;
    const Slot value = callWithSlots(function, slots.data(), count, &removed, floatResult);
    return {value, removed == static_cast<int32_t>(4 * count),
            "removed " + std::to_string(removed) + " bytes of " + std::to_string(4 * count)};
#else
    uint64_t registers[4] = {};
    std::copy(slots.begin(), slots.end(), registers);
    uint32_t changed = ~0u;
    const Slot value = callKeepingRegisters(function, registers, &changed, floatResult);
    return {value, changed == 0, "changed the registers of mask " + std::to_string(changed)};
#endif
}

class Loaded : public ::testing::Test {
protected:
    void SetUp() override
    {
        module = LoadLibraryA("Plenvox.dll");
        // A fatal failure here skips the test body, but TearDown still runs, which is why it
        // checks for a null module.
        ASSERT_NE(module, nullptr) << "error " << GetLastError();
    }
    void TearDown() override
    {
        if (module)
            FreeLibrary(module);
    }
    // Gives null when the library has no export of exactly this spelling, which the tests for
    // unknown names rely on.
    const void *byName(const char *name) const
    {
        return reinterpret_cast<const void *>(GetProcAddress(module, name));
    }
    const void *byOrdinal(unsigned ordinal) const
    {
        // GetProcAddress takes a value with an empty high word as an ordinal and anything else as
        // a pointer to a name, hence the WORD cast before MAKEINTRESOURCEA.
        return reinterpret_cast<const void *>(
            GetProcAddress(module, MAKEINTRESOURCEA(static_cast<WORD>(ordinal))));
    }
    HMODULE module = nullptr;
    testsupport::ScratchDir dir;
};

#if defined(__x86_64__)
// The register check itself: it sees each of the 18 registers a function
// changes, and nothing where the function keeps them all.
TEST(RegisterCheck, SeesEveryKeptRegisterAFunctionChanges)
{
    const uint64_t slots[4] = {};
    uint32_t changed = 0;
    callKeepingRegisters(reinterpret_cast<const void *>(changeEveryKeptRegister), slots, &changed, nullptr);
    EXPECT_EQ(changed, 0x3FFFFu);
    callKeepingRegisters(reinterpret_cast<const void *>(changeNoKeptRegister), slots, &changed, nullptr);
    EXPECT_EQ(changed, 0u);
}
#endif

TEST_F(Loaded, FindsEveryExportByNameAndOrdinal)
{
    for (const auto &e : kExports) {
        SCOPED_TRACE(e.name);
        const void *named = byName(e.name);
        EXPECT_NE(named, nullptr);
        // Two failed lookups would compare equal here, so the null check above is needed as well.
        EXPECT_EQ(byOrdinal(e.ordinal), named) << "ordinal " << e.ordinal;
    }
    // These repeat three ordinals as literals, so that a row wrongly edited in kExports is not the
    // only reference.
    EXPECT_EQ(byName("ProcessSampleBlock"), byOrdinal(1));
    EXPECT_EQ(byName("Sign"), byOrdinal(7));
    EXPECT_EQ(byName("GetEngineVersion"), byOrdinal(21));
    EXPECT_EQ(byOrdinal(22), nullptr);
}

TEST_F(Loaded, FindsNothingForAnotherCaseOrADecoratedName)
{
    // Besides other letter cases, these are forms of stdcall decoration: a leading underscore, an
    // @ with the argument bytes, or both. One 4-byte slot gives "@4".
    for (const char *name : {"DB", "Db", "db", "DB1", "Db1", "db1", "TANH", "tanh", "Tanh",
                             "artanh", "SIGN", "sign", "getEngineVersion", "dB@4", "_dB@4",
                             "_dB", "GetEngineVersion@4", "_GetEngineVersion@4"})
        EXPECT_EQ(byName(name), nullptr) << name;
}

// The image's own export directory: 21 functions from ordinal 1, every one
// named, and the library's name.
TEST_F(Loaded, ExportDirectoryHoldsExactlyTheTable)
{
    const auto *base = reinterpret_cast<const unsigned char *>(module);
    const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY &entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    ASSERT_NE(entry.VirtualAddress, 0u);
    const auto *dir = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY *>(base + entry.VirtualAddress);
    EXPECT_STREQ(reinterpret_cast<const char *>(base + dir->Name), "Plenvox.dll");
    EXPECT_EQ(dir->Base, 1u);
    EXPECT_EQ(dir->NumberOfFunctions, 21u);
    ASSERT_EQ(dir->NumberOfNames, 21u);
    const auto *names = reinterpret_cast<const DWORD *>(base + dir->AddressOfNames);
    const auto *ordinals = reinterpret_cast<const WORD *>(base + dir->AddressOfNameOrdinals);
    for (DWORD i = 0; i < dir->NumberOfNames; ++i) {
        const char *name = reinterpret_cast<const char *>(base + names[i]);
        const Export *expected = nullptr;
        for (const auto &e : kExports)
            if (std::strcmp(e.name, name) == 0)
                expected = &e;
        ASSERT_NE(expected, nullptr) << "unexpected export " << name;
        EXPECT_EQ(ordinals[i] + dir->Base, expected->ordinal) << name;
    }
    // Code of this DLL, no forwarder: a forwarder's address lies inside the
    // export directory, where its text "OtherDll.Name" is kept.
    const auto *functions = reinterpret_cast<const DWORD *>(base + dir->AddressOfFunctions);
    for (DWORD i = 0; i < dir->NumberOfFunctions; ++i)
        EXPECT_FALSE(functions[i] >= entry.VirtualAddress
                     && functions[i] < entry.VirtualAddress + entry.Size)
            << "ordinal " << i + dir->Base << " is a forwarder";
}

#if defined(__i386__)
// Every export removes exactly its slots from the stack, four bytes each; a
// cdecl function would remove none, a wrong slot count the wrong number.
TEST_F(Loaded, EveryExportRemovesItsArgumentSlots)
#else
// Every export keeps the general and xmm registers x64 leaves to the caller,
// whatever its arguments make it do.
TEST_F(Loaded, EveryExportKeepsTheRegistersItsCallerOwns)
#endif
{
    const std::string path = dir.file("slots.wav");
    float block[4] = {0.5f, -0.25f, 0.125f, 0.0f};
    int32_t ints[4] = {};
    float lo = 0.0f, hi = 0.0f;
    WaveHeader header = testsupport::pcmHeader(1, 2, 16);
    uint32_t count = 0;
    uint16_t version = 0;
    SampleFunction shape = reinterpret_cast<SampleFunction>(byName("TanH"));
    ASSERT_NE(shape, nullptr);

    const auto create = reinterpret_cast<PlenvoxHandle(PLENVOX_CALL *)(const char *, uint8_t)>(
        byName("CreateSampleFile"));
    ASSERT_NE(create, nullptr);
    const HANDLE writer = create(path.c_str(), 1);
    const Slot w = slot(writer);

    struct Call {
        const char *name;
        std::vector<Slot> slots;
        bool floatResult;
    };
    const Call calls[] = {
        {"ProcessSampleBlock", {slot(block), 2, slot(&shape)}, false},
        {"GetValueRange", {slot(block), 4, slot(&lo), slot(&hi)}, false},
        {"ArTanH", {slot(0.5f)}, true},
        {"TanH", {slot(0.5f)}, true},
        {"dB1", {slot(-20.0f)}, true},
        {"dB", {slot(10.0f)}, true},
        {"Sign", {slot(-2.0f)}, false},
        {"WriteWaveHeader", {w, slot(&header), 4}, false},
        {"WriteFloatBlock", {w, slot(block), 2}, false},
        {"WriteIntBlock", {w, slot(ints), 4, slot(&header)}, false},
        {"Float2IntBlock", {slot(block), slot(ints), 4, 0}, false},
        {"Int2FloatBlock", {slot(ints), slot(block), 4, 0}, false},
        {"GetFilePointer", {w}, false},
        {"MoveFilePointer", {w, 0}, false},
        {"ResetFilePointer", {w}, false},
        {"ReadFloatBlock", {w, slot(block), 2}, false},
        {"ReadIntBlock", {w, slot(ints), 2, slot(&header)}, false},
        {"ReadWaveHeader", {w, slot(&header), slot(&count)}, false},
        {"OpenSampleFile", {slot(path.c_str())}, false},
        {"CreateSampleFile", {slot(path.c_str()), 0}, false},
        {"GetEngineVersion", {slot(&version)}, false},
    };
    ASSERT_EQ(std::size(calls), std::size(kExports));
    for (const auto &call : calls) {
        const Export *e = nullptr;
        for (const auto &candidate : kExports)
            if (std::strcmp(candidate.name, call.name) == 0)
                e = &candidate;
        ASSERT_NE(e, nullptr) << call.name;
        ASSERT_EQ(call.slots.size(), e->slots) << call.name;
        float result = 0.0f;
        const SlotCall made = callThroughSlots(byName(call.name), call.slots,
                                               call.floatResult ? &result : nullptr);
        EXPECT_TRUE(made.kept) << call.name << " " << made.instead;
        const Slot value = made.value;
        // Handles the open and create calls returned; both fail or succeed
        // harmlessly here, but must not stay open.
        if ((std::strcmp(call.name, "OpenSampleFile") == 0 ||
             std::strcmp(call.name, "CreateSampleFile") == 0) &&
            reinterpret_cast<HANDLE>(value) != INVALID_HANDLE_VALUE)
            CloseHandle(reinterpret_cast<HANDLE>(value));
    }
    EXPECT_EQ(version, 0x0050);
    if (writer != INVALID_HANDLE_VALUE)
        CloseHandle(writer);
}

// Overwrite is an 8-bit argument in a slot of its own (a register on x64):
// only the slot's low byte counts, whatever a caller leaves in the others.
TEST_F(Loaded, OverwriteIsTheLowByteOfItsSlot)
{
    const std::string path = dir.file("overwrite.wav");
    const auto makeExisting = [&] {
        const HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(h, "keep", 4, &written, nullptr);
        CloseHandle(h);
    };
    const auto sizeOf = [&] {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
        return data.nFileSizeLow;
    };
    struct Case {
        Slot overwriteSlot;
        bool truncates;
    };
    std::vector<Case> cases = {{0xABCDEF00u, false}, {0x00000100u, false},
                               {0xFFFFFF01u, true}, {0x00000080u, true}};
#if defined(__x86_64__)
    // The register's upper half is the caller's as well.
    cases.push_back({0xFFFFFFFF00000000u, false});
    cases.push_back({0x8000000000000001u, true});
#endif
    for (const Case c : cases) {
        makeExisting();
        const SlotCall made =
            callThroughSlots(byName("CreateSampleFile"), {slot(path.c_str()), c.overwriteSlot}, nullptr);
        EXPECT_TRUE(made.kept) << made.instead;
        const auto h = reinterpret_cast<HANDLE>(made.value);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.truncates) << std::hex << c.overwriteSlot;
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
        EXPECT_EQ(sizeOf(), c.truncates ? 0u : 4u) << std::hex << c.overwriteSlot;
    }
}

using Level = float(PLENVOX_CALL *)(float);
using SignOf = int8_t(PLENVOX_CALL *)(float);
using Range = void(PLENVOX_CALL *)(const float *, uint32_t, float *, float *);
using Process = void(PLENVOX_CALL *)(float *, uint32_t, SampleFunction *);
using ToInt = void(PLENVOX_CALL *)(const float *, int32_t *, uint32_t, uint32_t);
using ToFloat = void(PLENVOX_CALL *)(const int32_t *, float *, uint32_t, uint32_t);
using Version = const char *(PLENVOX_CALL *)(uint16_t *);
using Position = uint32_t(PLENVOX_CALL *)(PlenvoxHandle);
using ReadFloats = uint32_t(PLENVOX_CALL *)(PlenvoxHandle, float *, uint32_t);

// A convention mismatch leaves or takes four bytes per slot and call: many
// calls through typed pointers would wreck the stack and the results (on
// x64, where PLENVOX_CALL is empty, the results).
TEST_F(Loaded, ManyCallsThroughStdcallPointersKeepStackAndResults)
{
    const auto toLevel = reinterpret_cast<Level>(byName("dB"));
    const auto fromLevel = reinterpret_cast<Level>(byName("dB1"));
    const auto tanh = reinterpret_cast<Level>(byName("TanH"));
    const auto artanh = reinterpret_cast<Level>(byName("ArTanH"));
    const auto sign = reinterpret_cast<SignOf>(byName("Sign"));
    const auto range = reinterpret_cast<Range>(byName("GetValueRange"));
    const auto process = reinterpret_cast<Process>(byName("ProcessSampleBlock"));
    const auto toInt = reinterpret_cast<ToInt>(byName("Float2IntBlock"));
    const auto toFloat = reinterpret_cast<ToFloat>(byName("Int2FloatBlock"));
    const auto version = reinterpret_cast<Version>(byName("GetEngineVersion"));
    const auto position = reinterpret_cast<Position>(byName("GetFilePointer"));
    const auto readFloats = reinterpret_cast<ReadFloats>(byName("ReadFloatBlock"));

    // Being volatile, it is read from memory at each check, so a stray write to the stack shows up
    // instead of being hidden by a copy in a register.
    volatile uint32_t marker = 0x5AA5C33Cu;   // a local the stack must keep
    // One function that is off by a single slot would shift the stack by 40,000 bytes over the
    // loop.
    for (int i = 0; i < 10000; ++i) {
        ASSERT_EQ(toLevel(10.0f), 20.0f);
        // dB1 is not the plain inverse of dB, despite the pointer's name: the inverse of 20 would
        // be 10, and the expected value is -10.
        ASSERT_EQ(fromLevel(20.0f), -10.0f);
        ASSERT_EQ(tanh(0.0f), 0.0f);
        ASSERT_EQ(artanh(0.0f), 0.0f);
        ASSERT_EQ(sign(-3.5f), -1);
        float block[2] = {0.5f, -0.25f};
        float lo, hi;
        range(block, 2, &lo, &hi);
        ASSERT_EQ(lo, -0.25f);
        ASSERT_EQ(hi, 0.5f);
        // The library gets one of its own exports back as the callback, so its call through the
        // pointer has to follow stdcall too. The block changes in place: tanh(-0.25) is about
        // -0.2449.
        SampleFunction f = tanh;
        process(block, 2, &f);
        ASSERT_EQ(block[1], -0.24491866f);
        int32_t ints[2];
        // The processing above replaced this sample, so it is set again. Full scale is 2^31: 0.5 *
        // 2147483648 = 1073741824, and the way back gives exactly 0.5.
        block[0] = 0.5f;
        toInt(block, ints, 1, 0);
        ASSERT_EQ(ints[0], 1073741824);
        toFloat(ints, block, 1, 0);
        ASSERT_EQ(block[0], 0.5f);
        uint16_t v = 0;
        ASSERT_NE(version(&v), nullptr);
        ASSERT_EQ(v, 0x0050);
        // An invalid handle has to yield the error value, and no floats read in the next call,
        // without upsetting the stack.
        ASSERT_EQ(position(INVALID_HANDLE_VALUE), PLENVOX_BAD_POSITION);
        ASSERT_EQ(readFloats(INVALID_HANDLE_VALUE, block, 1), 0u);
        ASSERT_EQ(marker, 0x5AA5C33Cu);
    }
}

// A host that unmasks the invalid-operation, overflow and division traps (x87
// and SSE: _controlfp sets both) must not be killed by a conversion of samples
// at and beyond the slot range, nor get other values; and every block raises
// the flags of its items one by one: inexact when a product in range has a
// fraction, nothing else. A fault ends the program, and so fails the test.
TEST_F(Loaded, Float2IntBlockNeverFaultsWithTheTrapsUnmasked)
{
    const auto toInt = reinterpret_cast<ToInt>(byName("Float2IntBlock"));
    ASSERT_NE(toInt, nullptr);
    // The flags of C; x87's denormal operand, which MinGW counts too, is not one.
    constexpr int kFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW | FE_INEXACT;
    const std::vector<testsupport::EdgeBlock> blocks = testsupport::slotEdgeBlocks();
    const unsigned saved = _controlfp(0, 0);
    feclearexcept(FE_ALL_EXCEPT);   // a pending flag would trap once unmasked
    _controlfp(saved & ~(_EM_INVALID | _EM_OVERFLOW | _EM_ZERODIVIDE), _MCW_EM);
    int wrong = 0;
    for (const auto &b : blocks) {
        const auto n = static_cast<uint32_t>(b.samples.size());
        std::vector<int32_t> block(n, 7), single(n, 7);
        feclearexcept(FE_ALL_EXCEPT);
        toInt(b.samples.data(), block.data(), n, 0);
        const int blockFlags = fetestexcept(kFlags);
        feclearexcept(FE_ALL_EXCEPT);
        for (uint32_t i = 0; i < n; ++i)
            toInt(&b.samples[i], &single[i], 1, 0);
        const int singleFlags = fetestexcept(kFlags);
        if ((block != b.slots || single != b.slots || blockFlags != b.flags
             || singleFlags != b.flags)
            && ++wrong <= 5)
            ADD_FAILURE() << b.what << ": flags " << blockFlags << " as a block, " << singleFlags
                          << " one by one, not " << b.flags
                          << (block != b.slots || single != b.slots ? "; wrong values" : "");
    }
    feclearexcept(FE_ALL_EXCEPT);
    _controlfp(saved, _MCW_EM);
    EXPECT_EQ(wrong, 0);
}

// Loading and unloading the library and calling its math run under the
// caller's floating-point settings and leave them as they were.
TEST(LoaderFloatingPoint, LoadingAndCallsKeepTheCallersSettings)
{
    // A zero mask changes nothing and only reads the current settings.
    const unsigned saved = _controlfp(0, 0);
    // Rounding up differs from the usual rounding to nearest, so a library that reset the control
    // word would be noticed. This has to come before loading, which is why the test does without
    // the Loaded fixture.
    _controlfp(_PC_53 | _RC_UP, _MCW_PC | _MCW_RC);
    const unsigned set = _controlfp(0, 0);
    HMODULE module = LoadLibraryA("Plenvox.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(_controlfp(0, 0), set);
    const auto tanh = reinterpret_cast<Level>(reinterpret_cast<const void *>(GetProcAddress(module, "TanH")));
    ASSERT_NE(tanh, nullptr);
    volatile float sink = tanh(0.7f);
    (void)sink;
    EXPECT_EQ(_controlfp(0, 0), set);
    FreeLibrary(module);
    // Unloading runs the library's detach code, so the settings are compared once more.
    EXPECT_EQ(_controlfp(0, 0), set);
    // Puts back just the two fields changed above, so that later tests in this process round as
    // before.
    _controlfp(saved, _MCW_PC | _MCW_RC);
}

} // namespace
