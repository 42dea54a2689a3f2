// No export of Plenvox.dll takes memory from the heap. The compiler's
// runtime linked into the DLL imports malloc and its kin from msvcrt.dll, so
// the test hooks the DLL's import table at run time: each allocating import
// is replaced by a function that counts the calls made while an export runs
// (a FormatMessage call counts when it has the system allocate the text).
// Allocating imports the test has no hook for must not be there at all.
#include "Plenvox.h"
#include "captured_output.h"
#include "heap_calls.h"
#include "scratch_dir.h"
#include "wave_bytes.h"
#include "win32_files.h"

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using heap_calls::counted;
using heap_calls::heapCallsIn;
using heap_calls::kMost;
using heap_calls::kPlacements;
using heap_calls::kSizes;

// The functions the DLL imported, called by the hooks.
void *(*realMalloc)(size_t);
// These pointers stay null until the HookedImports constructor finds an import of the matching
// name; it fills the pointer before the hook goes into the slot, so a hook has somewhere to
// forward to from its first call.
void *(*realCalloc)(size_t, size_t);
void *(*realRealloc)(void *, size_t);
void (*realFree)(void *);
char *(*realStrdup)(const char *);
LPVOID(WINAPI *realHeapAlloc)(HANDLE, DWORD, SIZE_T);
LPVOID(WINAPI *realHeapReAlloc)(HANDLE, DWORD, LPVOID, SIZE_T);
BOOL(WINAPI *realHeapFree)(HANDLE, DWORD, LPVOID);
HLOCAL(WINAPI *realLocalAlloc)(UINT, SIZE_T);
HLOCAL(WINAPI *realLocalFree)(HLOCAL);
HGLOBAL(WINAPI *realGlobalAlloc)(UINT, SIZE_T);
HGLOBAL(WINAPI *realGlobalFree)(HGLOBAL);
LPVOID(WINAPI *realVirtualAlloc)(LPVOID, SIZE_T, DWORD, DWORD);
DWORD(WINAPI *realFormatMessageA)(DWORD, LPCVOID, DWORD, DWORD, LPSTR, DWORD, va_list *);

// Counts before forwarding, so an attempt that fails in the real function counts too. The other
// allocating hooks work the same way.
void *hookMalloc(size_t n)
{
    counted();
    return realMalloc(n);
}
void *hookCalloc(size_t n, size_t size)
{
    counted();
    return realCalloc(n, size);
}
// One call counts once, whatever its arguments make it do: grow, move, or allocate afresh for a
// null p.
void *hookRealloc(void *p, size_t n)
{
    counted();
    return realRealloc(p, n);
}
// Freeing nothing touches no heap.
void hookFree(void *p)
{
    if (p)
        counted();
    realFree(p);
}
char *hookStrdup(const char *s)
{
    counted();
    return realStrdup(s);
}
// The hook needs the same WINAPI convention as the function it stands in for: on 32-bit x86 the
// callee removes the arguments, so a mismatch would unbalance the DLL's stack.
LPVOID WINAPI hookHeapAlloc(HANDLE heap, DWORD flags, SIZE_T n)
{
    counted();
    return realHeapAlloc(heap, flags, n);
}
LPVOID WINAPI hookHeapReAlloc(HANDLE heap, DWORD flags, LPVOID p, SIZE_T n)
{
    counted();
    return realHeapReAlloc(heap, flags, p, n);
}
// A null p is not counted but still forwarded, so the DLL gets the system's own return value and
// last error.
BOOL WINAPI hookHeapFree(HANDLE heap, DWORD flags, LPVOID p)
{
    if (p)
        counted();
    return realHeapFree(heap, flags, p);
}
HLOCAL WINAPI hookLocalAlloc(UINT flags, SIZE_T n)
{
    counted();
    return realLocalAlloc(flags, n);
}
HLOCAL WINAPI hookLocalFree(HLOCAL p)
{
    if (p)
        counted();
    return realLocalFree(p);
}
HGLOBAL WINAPI hookGlobalAlloc(UINT flags, SIZE_T n)
{
    counted();
    return realGlobalAlloc(flags, n);
}
HGLOBAL WINAPI hookGlobalFree(HGLOBAL p)
{
    if (p)
        counted();
    return realGlobalFree(p);
}
// The hook sits in the DLL's import table alone, so the VirtualAlloc call that
// BlockTransfersTakeNone makes for its own buffer does not come through here.
LPVOID WINAPI hookVirtualAlloc(LPVOID at, SIZE_T n, DWORD type, DWORD protect)
{
    counted();
    return realVirtualAlloc(at, n, type, protect);
}
// With FORMAT_MESSAGE_ALLOCATE_BUFFER, buffer is really the address of a pointer that receives the
// new block. The hook passes it on untouched in both cases.
DWORD WINAPI hookFormatMessageA(DWORD flags, LPCVOID source, DWORD id, DWORD language, LPSTR buffer,
                                DWORD size, va_list *args)
{
    if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER)
        counted();
    return realFormatMessageA(flags, source, id, language, buffer, size, args);
}

// Ties an import's name to its replacement and to the pointer the replacement forwards through.
// Both addresses are untyped so that functions of different signatures fit into one table.
struct Hook {
    const char *name;
    void *hook;
    void *real;   // the address of the real* pointer
};

// Each row must pair a hook with the pointer that same hook calls; a crossed pair would forward to
// a function with another signature. A new hook needs its function, its pointer and a row here.
const Hook kHooks[] = {
    {"malloc", reinterpret_cast<void *>(hookMalloc), &realMalloc},
    {"calloc", reinterpret_cast<void *>(hookCalloc), &realCalloc},
    {"realloc", reinterpret_cast<void *>(hookRealloc), &realRealloc},
    {"free", reinterpret_cast<void *>(hookFree), &realFree},
    {"_strdup", reinterpret_cast<void *>(hookStrdup), &realStrdup},
    {"HeapAlloc", reinterpret_cast<void *>(hookHeapAlloc), &realHeapAlloc},
    {"HeapReAlloc", reinterpret_cast<void *>(hookHeapReAlloc), &realHeapReAlloc},
    {"HeapFree", reinterpret_cast<void *>(hookHeapFree), &realHeapFree},
    {"LocalAlloc", reinterpret_cast<void *>(hookLocalAlloc), &realLocalAlloc},
    {"LocalFree", reinterpret_cast<void *>(hookLocalFree), &realLocalFree},
    {"GlobalAlloc", reinterpret_cast<void *>(hookGlobalAlloc), &realGlobalAlloc},
    {"GlobalFree", reinterpret_cast<void *>(hookGlobalFree), &realGlobalFree},
    {"VirtualAlloc", reinterpret_cast<void *>(hookVirtualAlloc), &realVirtualAlloc},
    {"FormatMessageA", reinterpret_cast<void *>(hookFormatMessageA), &realFormatMessageA},
};

// Imports that allocate and that the DLL must not have at all.
const char *const kBanned[] = {
    "_malloc_dbg", "_calloc_dbg", "_realloc_dbg", "_aligned_malloc", "_aligned_realloc",
    "_aligned_offset_malloc", "_recalloc", "_expand", "_wcsdup", "_mbsdup", "_tempnam",
    "HeapCreate", "LocalReAlloc", "GlobalReAlloc", "VirtualAllocEx", "FormatMessageW",
    "RtlAllocateHeap", "CoTaskMemAlloc", "SysAllocString",
};

// Every import of the module, by name, with the slot it is called through.
struct Import {
    std::string dll;
    std::string name;
    // Points into the loaded DLL's own table, so writing through it redirects the calls the DLL
    // makes by this import. It is valid while the DLL stays loaded.
    void **slot;
};

// Follows the headers of the image in memory: DOS header, NT headers, import directory, then one
// descriptor per imported DLL. A module handle is the image's base address, and the offsets in the
// headers count from it.
std::vector<Import> importsOf(HMODULE module)
{
    auto *const base = reinterpret_cast<unsigned char *>(module);
    const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY &table = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    std::vector<Import> imports;
    // A zero address in the directory means the module has no import table, and the result is
    // empty.
    if (table.VirtualAddress == 0)
        return imports;
    // The descriptor array carries no count; an entry whose Name is zero ends it.
    for (auto *d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR *>(base + table.VirtualAddress);
         d->Name != 0; ++d) {
        // The loader overwrites the FirstThunk array with function addresses, so the names are
        // taken from the parallel OriginalFirstThunk array where there is one.
        const DWORD lookup = d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk;
        const auto *names = reinterpret_cast<const IMAGE_THUNK_DATA *>(base + lookup);
        auto *slots = reinterpret_cast<IMAGE_THUNK_DATA *>(base + d->FirstThunk);
        // Entry i of names and entry i of slots belong to the same function, so both must advance
        // together; a zero entry ends the list.
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            // An import by ordinal has no name to compare. The continue still runs both
            // increments, which keeps the two arrays in step.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            // For an import by name the entry holds the offset of a hint number followed by the
            // name's characters.
            const auto *byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME *>(base + names->u1.AddressOfData);
            imports.push_back({reinterpret_cast<const char *>(base + d->Name),
                               reinterpret_cast<const char *>(byName->Name),
                               reinterpret_cast<void **>(&slots->u1.Function)});
        }
    }
    return imports;
}

// Puts value into an import slot, which the loader left read-only.
bool setSlot(void **slot, void *value)
{
    // Protection changes by whole pages, so neighbouring slots become writable as well until the
    // second VirtualProtect call.
    DWORD old = 0;
    if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old))
        return false;
    *slot = value;
    // Puts the former protection back. VirtualProtect fails without a place for the previous
    // value, hence old is passed a second time.
    VirtualProtect(slot, sizeof *slot, old, &old);
    return true;
}

// The hooks in Plenvox.dll's import table while the object lives.
class HookedImports {
public:
    // GetModuleHandleA finds a DLL that is already loaded but does not load one. For each import
    // with a row in kHooks, the real address is saved first and the slot changed second; the other
    // order would let a hook run with a null pointer.
    HookedImports()
    {
        for (const Import &import : importsOf(GetModuleHandleA("Plenvox.dll"))) {
            names_.push_back(import.name);
            for (const Hook &h : kHooks) {
                if (import.name != h.name)
                    continue;
                *static_cast<void **>(h.real) = *import.slot;
                // Only slots that really changed are recorded: the destructor restores just these,
                // and hookCount shows when a change failed.
                if (setSlot(import.slot, h.hook))
                    hooked_.push_back({import.slot, *static_cast<void **>(h.real)});
            }
        }
    }
    // Restoring is vital, because each test builds a new HookedImports. If a hook stayed in its
    // slot, the next constructor would save the hook as the real function, and the hook would then
    // call itself without end.
    ~HookedImports()
    {
        for (const auto &[slot, real] : hooked_)
            setSlot(slot, real);
    }
    // A copy would restore the slots in its destructor while the first object still counts on its
    // hooks.
    HookedImports(const HookedImports &) = delete;
    HookedImports &operator=(const HookedImports &) = delete;

    const std::vector<std::string> &names() const { return names_; }
    // Searches the names gathered at construction, which include imports that have no hook; the
    // kBanned check depends on that.
    bool imports(const char *name) const
    {
        for (const std::string &n : names_)
            if (n == name)
                return true;
        return false;
    }
    // The slot the DLL calls name through, or null.
    void **slotOf(const char *name) const
    {
        // The table is walked again because names_ keeps no slots. While this object lives, a
        // hooked import's slot holds the hook, not the real function.
        for (const Import &import : importsOf(GetModuleHandleA("Plenvox.dll")))
            if (import.name == name)
                return import.slot;
        return nullptr;
    }
    size_t hookCount() const { return hooked_.size(); }

private:
    std::vector<std::string> names_;
    // Each pair is a slot and the address that stood in it before the hook.
    std::vector<std::pair<void **, void *>> hooked_;
};

// Size of the canonical wave header: 12 bytes of RIFF and WAVE, 8 + 16 for the format chunk, 8 for
// the data chunk's head.
constexpr DWORD kHeaderBytes = 44;

// GoogleTest builds a fresh fixture for each test, so the import table is hooked before the body
// runs and restored after it.
class Win32Allocation : public ::testing::Test {
protected:
    // kMost items behind the canonical header, and the first bytes of a cut
    // one (none for 1-byte items).
    std::string inputFor(const WaveHeader &format)
    {
        const size_t width = format.nBlockAlign;
        // The cut item has width / 2 bytes: 1 for 3-byte items, 2 for 4-byte ones.
        const testsupport::Bytes file =
            testsupport::waveFile(format, testsupport::pattern(kMost * width + width / 2, width));
        // The format tag is part of the name because two inputs can have the same width: the
        // 32-bit integer and the float file both hold 4-byte items.
        const std::string name = "in" + std::to_string(width) + "-" + std::to_string(format.wFormatTag);
        return win32files::makeFile(dir.file(name), std::string(file.begin(), file.end()));
    }

    testsupport::ScratchDir dir;
    HookedImports hooks;
};

// The walk finds the DLL's imports, every hook it put in counts, and no
// allocating import is left without one.
TEST_F(Win32Allocation, EveryAllocatingImportIsHooked)
{
    // Guards the checks below: if the walk found nothing, the search for banned names would pass
    // without having tested anything.
    ASSERT_TRUE(hooks.imports("WriteFile") && hooks.imports("ReadFile"));
    for (const char *name : kBanned)
        EXPECT_FALSE(hooks.imports(name)) << "Plenvox.dll imports " << name;
    // Counts the kHooks names the DLL imports. hookCount falls short of this number if a slot
    // could not be changed.
    size_t present = 0;
    for (const Hook &h : kHooks)
        present += hooks.imports(h.name);
    EXPECT_EQ(hooks.hookCount(), present);
    // Calls malloc just as the DLL would, through its slot. A count of exactly 1 shows that the
    // zeros expected in the other tests come from a working counter.
    if (void **slot = hooks.slotOf("malloc")) {
        auto *const viaDll = reinterpret_cast<void *(*)(size_t)>(*slot);
        void *p = nullptr;
        EXPECT_EQ(heapCallsIn([&] { p = viaDll(16); }), 1u);
        // The block goes back to the free the DLL imports, since a block must be freed by the C
        // runtime that gave it.
        realFree(p);
    }
}

// Every transfer kind, size and placement of the block, on files and on a
// pipe (no position).
TEST_F(Win32Allocation, BlockTransfersTakeNone)
{
    const WaveHeader formats[] = {testsupport::pcmHeader(1, 1, 8), testsupport::pcmHeader(1, 2, 16),
                                  testsupport::pcmHeader(1, 3, 24), testsupport::pcmHeader(1, 4, 32)};
    std::vector<std::string> inputs;
    for (const WaveHeader &format : formats)
        inputs.push_back(inputFor(format));
    const std::string floats = inputFor(testsupport::pcmHeader(1, 4, 32, 3));
    const std::string out = dir.file("out.raw");
    // VirtualAlloc returns the start of a page, so adding placement gives exactly that many bytes
    // past one. The size covers kMost + 1 items of 4 bytes and two further pages of 4096.
    auto *const memory = static_cast<unsigned char *>(
        VirtualAlloc(nullptr, (kMost + 1) * 4 + 2 * 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    ASSERT_NE(memory, nullptr);

    // Opens outside the counted call and moves past the 44 header bytes. In an emptied output file
    // this leaves the position beyond the end, which Win32 allows.
    const auto opened = [](const std::string &name, bool write) {
        const HANDLE h = write ? CreateSampleFile(name.c_str(), 1) : OpenSampleFile(name.c_str());
        EXPECT_NE(h, INVALID_HANDLE_VALUE) << name;
        SetFilePointer(h, kHeaderBytes, nullptr, FILE_BEGIN);
        return h;
    };
    for (const uint32_t n : kSizes) {
        // One item more than the files hold whole for the largest reads: they
        // end inside the cut item.
        const uint32_t asked = n == kMost ? n + 1 : n;
        for (const size_t placement : kPlacements) {
            SCOPED_TRACE(testing::Message() << n << " items, " << placement << " bytes past a page");
            // Integer and float blocks are two views of the same memory, so each write sends out
            // what the read before it left there.
            auto *const slots = reinterpret_cast<int32_t *>(memory + placement);
            auto *const samples = reinterpret_cast<float *>(memory + placement);
            for (size_t f = 0; f < std::size(formats); ++f) {
                const WaveHeader *format = &formats[f];
                HANDLE h = opened(inputs[f], false);
                uint32_t result = 0;
                EXPECT_EQ(heapCallsIn([&] { result = ReadIntBlock(h, slots, asked, format); }), 0u)
                    << "ReadIntBlock " << format->wBitsPerSample;
                // Holds for the largest size too: kMost + 1 items are asked for, but the file has
                // only kMost whole ones.
                EXPECT_EQ(result, n);
                CloseHandle(h);
                h = opened(out, true);
                EXPECT_EQ(heapCallsIn([&] { result = WriteIntBlock(h, slots, n, format); }), 0u)
                    << "WriteIntBlock " << format->wBitsPerSample;
                EXPECT_EQ(result, n);
                CloseHandle(h);
            }
            HANDLE h = opened(floats, false);
            uint32_t result = 0;
            EXPECT_EQ(heapCallsIn([&] { result = ReadFloatBlock(h, samples, asked); }), 0u);
            EXPECT_EQ(result, n);
            CloseHandle(h);
            h = opened(out, true);
            EXPECT_EQ(heapCallsIn([&] { result = WriteFloatBlock(h, samples, n); }), 0u);
            EXPECT_EQ(result, n);
            CloseHandle(h);
        }
    }

    // An anonymous pipe, with the bytes of the reads waiting in it.
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    // Writes and reads run on one thread, so the pipe must hold all the bytes before the first
    // read, or a write would wait forever. They are 4096 * 2 + 4096 * 4 = 24576, well below the 1
    // MiB asked for.
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 1 << 20));
    auto *const slots = reinterpret_cast<int32_t *>(memory);
    auto *const samples = reinterpret_cast<float *>(memory + 16);
    uint32_t moved = 0;
    EXPECT_EQ(heapCallsIn([&] {
                  moved += WriteIntBlock(writeEnd, slots, 4096, &formats[1]);
                  moved += WriteFloatBlock(writeEnd, samples, 4096);
                  moved += ReadIntBlock(readEnd, slots, 4096, &formats[1]);
                  moved += ReadFloatBlock(readEnd, samples, 4096);
              }),
              0u);
    // Four transfers of 4096 items each; a single short one lowers the sum.
    EXPECT_EQ(moved, 4 * 4096u);
    CloseHandle(readEnd);
    CloseHandle(writeEnd);
    VirtualFree(memory, 0, MEM_RELEASE);
}

// The file functions, as they succeed and as they fail; the header write's
// failures write the error line with the system's text.
TEST_F(Win32Allocation, FileFunctionsTakeNone)
{
    const std::string wave = inputFor(testsupport::pcmHeader(1, 2, 16));
    const std::string junk = win32files::makeFile(dir.file("junk.raw"), std::string(100, 'x'));
    const std::string missing = dir.file("missing.wav");
    const std::string out = dir.file("out.wav");
    // Receives the handle from the cases that open a file themselves, so that the loop can close
    // it.
    HANDLE opened = INVALID_HANDLE_VALUE;
    WaveHeader record{};
    uint32_t count = 0;
    // How the loop prepares the handle: none, opened for reading, or created with overwriting.
    enum Open { kNone, kRead, kWrite };
    struct Case {
        const char *name;
        Open open;
        const std::string *file;
        std::function<void(HANDLE)> call;
    };
    // Sets fmtSize after pcmHeader so that a case can choose a refused value such as 19. With
    // 2-byte samples, a count of 0xFFFFFFF0 needs 0x1FFFFFFE0 bytes, more than 32 bits hold.
    const auto header = [](HANDLE h, uint32_t fmtSize, uint32_t samples) {
        WaveHeader w = testsupport::pcmHeader(1, 2, 16);
        w.fmtSize = fmtSize;
        WriteWaveHeader(h, &w, samples);
    };
    // The order matters little except for wave, which later cases read: the create on it passes 0
    // for overwriting and so leaves it intact.
    const Case cases[] = {
        {"OpenSampleFile", kNone, nullptr, [&](HANDLE) { opened = OpenSampleFile(wave.c_str()); }},
        {"OpenSampleFile, no such file", kNone, nullptr, [&](HANDLE) { opened = OpenSampleFile(missing.c_str()); }},
        {"CreateSampleFile", kNone, nullptr, [&](HANDLE) { opened = CreateSampleFile(out.c_str(), 1); }},
        {"CreateSampleFile, file exists", kNone, nullptr, [&](HANDLE) { opened = CreateSampleFile(wave.c_str(), 0); }},
        {"ReadWaveHeader", kRead, &wave, [&](HANDLE h) { ReadWaveHeader(h, &record, &count); }},
        {"ReadWaveHeader, no wave file", kRead, &junk, [&](HANDLE h) { ReadWaveHeader(h, &record, &count); }},
        {"WriteWaveHeader", kWrite, &out, [&](HANDLE h) { header(h, 16, kMost); }},
        {"WriteWaveHeader, format too large", kWrite, &out, [&](HANDLE h) { header(h, 19, kMost); }},
        {"WriteWaveHeader, sizes too large", kWrite, &out, [&](HANDLE h) { header(h, 16, 0xFFFFFFF0u); }},
        {"WriteWaveHeader, failed write", kRead, &wave, [&](HANDLE h) { header(h, 16, kMost); }},
        {"GetFilePointer", kRead, &wave, [](HANDLE h) { GetFilePointer(h); }},
        {"MoveFilePointer", kRead, &wave, [](HANDLE h) { MoveFilePointer(h, 100); }},
        {"MoveFilePointer, before the start", kRead, &wave, [](HANDLE h) { MoveFilePointer(h, -100); }},
        {"ResetFilePointer", kRead, &wave, [](HANDLE h) { ResetFilePointer(h); }},
    };
    for (const Case &c : cases) {
        // The file pointer is followed only for kRead and kWrite; it is null in the kNone cases.
        const HANDLE h = c.open == kRead    ? OpenSampleFile(c.file->c_str())
                         : c.open == kWrite ? CreateSampleFile(c.file->c_str(), 1)
                                            : INVALID_HANDLE_VALUE;
        if (c.open != kNone) {
            ASSERT_NE(h, INVALID_HANDLE_VALUE) << c.name;
        }
        unsigned long calls = 0;
        // The capture encloses the count, so its own work stays outside the counted stretch.
        testsupport::captureStandardOutput([&] { calls = heapCallsIn([&] { c.call(h); }); });
        EXPECT_EQ(calls, 0u) << c.name;
        for (const HANDLE used : {h, opened})
            if (used != INVALID_HANDLE_VALUE)
                CloseHandle(used);
        // Without this reset the next round would close the same handle again.
        opened = INVALID_HANDLE_VALUE;
    }
}

// The conversions, block functions and math functions, for every size.
TEST_F(Win32Allocation, ConversionsAndMathTakeNone)
{
    // Both buffers are made before the shared checks start and have room for the largest size.
    std::vector<float> samples(kMost);
    std::vector<int32_t> slots(kMost);
    heap_calls::expectConversionsAndMathTakeNone(slots.data(), samples.data());
}

} // namespace
