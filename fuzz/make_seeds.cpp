// make_seeds - writes the seed corpus of one fuzz target into a directory:
// small valid and broken wave files for "read", header records with blocks
// for "write", special values for "math", operation sequences for "ops".
//
//   make_seeds read|write|math|ops DIRECTORY
#include "WaveObj.h"
#include "ops.h"
#include "wave_bytes.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <span>
#include <string>
#include <vector>

namespace {

using testsupport::ByteBuilder;
using testsupport::Bytes;

struct Format {
    uint16_t tag = 1, channels = 1, blockAlign = 2, bits = 16;
    uint32_t bodySize = 16;            // bytes of format body in the file
};

Bytes chunk(const char (&id)[5], const Bytes &body, uint32_t claimedSize)
{
    return ByteBuilder().id(id).u32(claimedSize).raw(body).bytes();
}

Bytes chunk(const char (&id)[5], const Bytes &body)
{
    return chunk(id, body, static_cast<uint32_t>(body.size()));
}

Bytes formatChunk(const Format &f)
{
    Bytes body = ByteBuilder().formatBody(f.tag, f.channels, f.blockAlign, f.bits).bytes();
    body.resize(f.bodySize, 0);        // shorter bodies lose their tail
    return chunk("fmt ", body);
}

Bytes samples(size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>(i * 37 + 11);
    return b;
}

Bytes wave(const std::vector<Bytes> &chunks)
{
    ByteBuilder inner;
    inner.id("WAVE");
    for (const Bytes &c : chunks)
        inner.raw(c);
    return chunk("RIFF", inner.bytes());
}

Bytes simple(const Format &f, size_t dataBytes)
{
    return wave({formatChunk(f), chunk("data", samples(dataBytes))});
}

std::vector<Bytes> readSeeds()
{
    std::vector<Bytes> s;
    s.push_back(simple({1, 1, 1, 8, 16}, 64));
    s.push_back(simple({1, 1, 2, 16, 16}, 200));
    s.push_back(simple({1, 2, 4, 16, 16}, 200));           // block wider than a slot
    s.push_back(simple({1, 1, 3, 24, 16}, 99));
    s.push_back(simple({1, 1, 3, 20, 16}, 99));
    s.push_back(simple({1, 1, 4, 32, 16}, 128));
    s.push_back(simple({3, 1, 4, 32, 16}, 400));
    s.push_back(simple({1, 1, 2, 16, 18}, 100));
    s.push_back(simple({1, 1, 2, 16, 14}, 100));           // no wBitsPerSample
    s.push_back(simple({1, 0, 2, 16, 14}, 100));           // ... and no channels
    s.push_back(simple({1, 0, 0, 16, 16}, 100));
    s.push_back(simple({0xFFFE, 2, 4, 16, 40}, 64));
    s.push_back(simple({1, 1, 2, 16, 16}, 7));             // ends inside an item
    s.push_back(wave({formatChunk({}), chunk("LIST", samples(26)), chunk("data", samples(40))}));
    s.push_back(wave({formatChunk({}), chunk("odd ", samples(3)), Bytes{0},
                      chunk("data", samples(20))}));
    s.push_back(wave({chunk("data", samples(20)), formatChunk({})}));
    s.push_back(wave({formatChunk({}), chunk("data", samples(16), 0xFFFFFFF0u)}));
    s.push_back(wave({formatChunk({}), chunk("junk", {}, 0x7FFFFFFFu)}));
    s.push_back(wave({formatChunk({})}));                  // no data chunk
    s.push_back(Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V'});
    s.push_back(Bytes{'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'});
    // Runs of empty chunks: zeros across several windows of the walk, and
    // chunks of size 0 with names.
    s.push_back(wave({Bytes(9000, 0), formatChunk({}), chunk("data", samples(16))}));
    s.push_back(wave({chunk("junk", {}), chunk("LIST", {}), Bytes(64, 0), chunk("pad ", {}),
                      formatChunk({}), chunk("fact", {}), chunk("data", samples(16))}));
    s.push_back(wave({Bytes(4080, 0), chunk("data", samples(16))}));
    // A canonical file cut inside each part of its header.
    const Bytes whole = simple({}, 8);
    for (size_t cut : {12u, 16u, 20u, 30u, 36u, 40u, 44u, 45u})
        s.emplace_back(whole.begin(), whole.begin() + cut);
    return s;
}

Bytes record(const Format &f, uint32_t fmtSize, uint8_t mode, uint32_t count, size_t items)
{
    WaveHeader h{};
    h.fmtSize = fmtSize;
    h.wFormatTag = f.tag;
    h.nChannels = f.channels;
    h.nSamplesPerSec = 44100;
    h.nAvgBytesPerSec = 44100u * f.blockAlign;
    h.nBlockAlign = f.blockAlign;
    h.wBitsPerSample = f.bits;
    h.cbSize = 0;
    const auto *p = reinterpret_cast<const uint8_t *>(&h);
    ByteBuilder b;
    b.raw(Bytes(p, p + sizeof h)).raw({mode}).u32(count);
    for (size_t i = 0; i < items; ++i)
        b.u32(static_cast<uint32_t>(i * 0x9E3779B9u));
    return b.bytes();
}

std::vector<Bytes> writeSeeds()
{
    std::vector<Bytes> s;
    s.push_back(record({1, 1, 2, 16}, 16, 0, 0, 16));
    s.push_back(record({1, 1, 2, 16}, 18, 0, 0, 16));
    s.push_back(record({1, 1, 1, 8}, 16, 0, 0, 16));
    s.push_back(record({1, 1, 3, 24}, 16, 0, 0, 16));
    s.push_back(record({1, 1, 3, 20}, 16, 0, 0, 16));
    s.push_back(record({1, 1, 4, 32}, 16, 0, 0, 16));
    s.push_back(record({3, 1, 4, 32}, 16, 0, 0, 16));
    s.push_back(record({1, 2, 4, 16}, 16, 0, 0, 16));
    s.push_back(record({1, 1, 0, 16}, 16, 0, 0, 4));
    s.push_back(record({1, 1, 2, 16}, 14, 0, 0, 4));
    s.push_back(record({1, 1, 2, 16}, 19, 0, 0, 4));       // body longer than the record
    s.push_back(record({1, 2, 4, 16}, 16, 1, 0x20000000u, 4));  // sizes overflow
    s.push_back(record({1, 1, 2, 16}, 16, 1, 0x7FFFFFF0u, 0));
    return s;
}

Bytes floats(std::span<const float> values)
{
    ByteBuilder b;
    for (float v : values)
        b.u32(std::bit_cast<uint32_t>(v));
    return b.bytes();
}

Bytes floats(std::initializer_list<float> values)
{
    return floats(std::span<const float>(values.begin(), values.size()));
}

// Blocks long enough for every step of the wide conversion loops: 48 samples
// of the kind sampleAt gives.
template <typename SampleAt>
Bytes longFloats(SampleAt sampleAt)
{
    std::vector<float> block(48);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = sampleAt(i);
    return floats(block);
}

std::vector<Bytes> mathSeeds()
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float below1 = std::nextafter(1.0f, 0.0f);
    const float tiny = std::numeric_limits<float>::denorm_min();
    const float big = std::numeric_limits<float>::max();
    return {
        floats({0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -0.5f, below1, -below1}),
        floats({tiny, -tiny, 1e-25f, 9.0f, 9.011f, 10.0f, -10.0f, 1e30f}),
        floats({inf, -inf, nan, big, -big, 770.63678f, 770.63684f, -903.1f}),
        floats({1.5f, -1.5f, 2.0f, 4294967296.0f, -4294967296.0f, 2147483648.0f}),
        floats({0.25f, -0.5f, 0.75f, 2.0f, 3.0f, -2.0f}),
        // Where TanH and dB1 leave the range of their extended steps.
        floats({5677.7f, 5677.95f, 5678.3f, -5677.0f, -5678.0f, -1e4f, 781.0f, -911.0f}),
        // A range whose bound is a zero behind other samples.
        floats({0.5f, 0.25f, 0.0f, -0.0f}),
        // A clipped stretch: sixteen and more samples at or beyond full scale.
        floats({1.0f, -1.5f, 2.0f, -1e30f, 1e30f, -1.0f, 3.0f, -4.0f, big, -big, 1.25f, -1.25f,
                65536.0f, -65536.0f, 1.5f, -2.0f, 1.0f}),
        Bytes{0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0x7F, 0xC0, 0xFF, 0xFF, 0x7F,
              0x01, 0x00, 0x00, 0x00},
        // Long blocks: all inside full scale, all saturated, mixed with NaNs,
        // and one whose lower bound is a zero far into the block.
        longFloats([](size_t i) { return static_cast<float>(int(i * 37 % 97) - 48) / 50.0f; }),
        longFloats([](size_t i) { return (i % 2 ? -1.0f : 1.0f) * (1.0f + float(i)); }),
        longFloats([&](size_t i) {
            return i % 13 == 5 ? nan : i % 11 == 3 ? inf : static_cast<float>(i) / 24.0f - 1.0f;
        }),
        longFloats([](size_t i) { return i == 37 ? -0.0f : i == 41 ? 0.0f : 0.5f; }),
    };
}

// An input of fuzz_ops, built up operation by operation (ops.h).
class OpsInput {
public:
    OpsInput(FileKind kind, uint16_t limit, const Bytes &content)
    {
        b_.raw({static_cast<uint8_t>(kind)}).u16(limit).u16(static_cast<uint16_t>(content.size()));
        b_.raw(content);
    }
    OpsInput &u8(uint8_t v) { b_.raw({v}); return *this; }
    OpsInput &u16(uint16_t v) { b_.u16(v); return *this; }
    OpsInput &u32(uint32_t v) { b_.u32(v); return *this; }
    OpsInput &op(Op o) { return u8(static_cast<uint8_t>(o)); }
    // A count of class 2 (16 bits) or a huge one (class 4, 2^32 - 1 - down).
    OpsInput &count(uint16_t n) { return u8(2).u16(n); }
    OpsInput &huge(uint8_t down) { return u8(4).u8(down); }
    OpsInput &schedule(const Bytes &fates = {})
    {
        u8(static_cast<uint8_t>(fates.size()));
        b_.raw(fates);
        return *this;
    }
    OpsInput &format(uint8_t fmtSize, uint8_t tag, uint8_t channels, uint8_t align, uint8_t bits)
    {
        return op(Op::SetFormat).u8(fmtSize).u8(tag).u8(channels).u8(align).u8(bits);
    }
    const Bytes &bytes() const { return b_.bytes(); }

private:
    ByteBuilder b_;
};

// Fates of faultfile.h: pass, short (keep 1 to 16 bytes, or sixteenths), EINTR,
// a failed write (index into its codes), a write that takes nothing.
constexpr uint8_t kPass = 0, kInterrupt = 5, kNothing = 7;
constexpr uint8_t keep(unsigned bytes) { return static_cast<uint8_t>((bytes - 1) << 3 | 4); }
constexpr uint8_t keepPart(unsigned seventeenths) { return static_cast<uint8_t>((15 + seventeenths) << 3 | 4); }
constexpr uint8_t failWith(unsigned index) { return static_cast<uint8_t>(index << 3 | 6); }
enum { kEIO, kENOSPC, kEDQUOT, kEPIPE, kEFBIG };

std::vector<Bytes> opsSeeds()
{
    std::vector<Bytes> s;
    const Bytes wav16 = simple({1, 1, 2, 16, 16}, 400);
    const Bytes wav24 = simple({1, 1, 3, 24, 16}, 3 * 5000);

    // Write a file, then read it back through a second handle.
    s.push_back(OpsInput(FileKind::Regular, 0xFFFF, {})
                    .op(Op::Create).u8(0).u8(1)
                    .format(16, 0, 1, 2, 16)
                    .op(Op::WriteHeader).u8(0).u32(100).schedule()
                    .op(Op::WriteInts).u8(0).count(100).u32(7).schedule()
                    .op(Op::WriteFloats).u8(0).count(10).u32(9).schedule()
                    .op(Op::Close).u8(0)
                    .op(Op::Open).u8(1).u8(0)
                    .op(Op::ReadHeader).u8(1).u8(1).schedule()
                    .op(Op::ReadInts).u8(1).count(150).schedule()
                    .op(Op::Rewind).u8(1)
                    .op(Op::Move).u8(1).u8(1).u32(44)
                    .op(Op::ReadFloats).u8(1).count(300).schedule()
                    .op(Op::Tell).u8(1)
                    .bytes());
    // Many rounds of 3-byte items through short, interrupted and failed writes.
    s.push_back(OpsInput(FileKind::Regular, 0xFFFF, {})
                    .op(Op::Create).u8(0).u8(1)
                    .format(16, 0, 1, 3, 24)
                    .op(Op::WriteHeader).u8(0).u32(16000).schedule({keep(3), kInterrupt, kPass, keepPart(8)})
                    .op(Op::WriteInts).u8(0).count(16000).u32(3)
                    .schedule({keep(16), kInterrupt, keepPart(1), keep(1), kPass, kPass, keepPart(16), failWith(kENOSPC)})
                    .op(Op::WriteInts).u8(0).count(9000).u32(4).schedule({kPass, kPass, kNothing})
                    .op(Op::WriteFloats).u8(0).count(3000).u32(5).schedule({keep(5), failWith(kEIO)})
                    .bytes());
    // Reads that come back short, interrupted, and stop at a bad offset.
    s.push_back(OpsInput(FileKind::Regular, 0xFFFF, wav24)
                    .op(Op::Open).u8(0).u8(0)
                    .op(Op::ReadHeader).u8(0).u8(0).schedule({keep(3), kInterrupt, keep(1), keep(9)})
                    .op(Op::ReadInts).u8(0).count(5000)
                    .schedule({keep(16), kInterrupt, keepPart(3), keepPart(15), keep(2)})
                    .op(Op::BadOffset).u8(1).u32(30).u8(0)
                    .op(Op::ReadHeader).u8(0).u8(2).schedule()
                    .op(Op::BadOffset).u8(2).u32(1000).u8(1)
                    .op(Op::Rewind).u8(0)
                    .op(Op::ReadInts).u8(0).count(6000).schedule({keep(7)})
                    .op(Op::ReadFloats).u8(0).count(100).schedule()
                    .bytes());
    // Bytes around 4 GiB: the walk's last positions, moves beyond 32 bits.
    for (uint16_t landing : {0xFFD0, 0xFFE6, 0xFFF0, 0xFFFF}) {
        Bytes tail = Bytes(8, 0);
        const Bytes more = chunk("data", samples(32));
        tail.insert(tail.end(), more.begin(), more.end());
        s.push_back(OpsInput(FileKind::Far, 0xFFFF, tail)
                        .u16(landing).u8(3).u8(landing & 1).u8(8)
                        .op(Op::Open).u8(0).u8(0)
                        .op(Op::ReadHeader).u8(0).u8(0).schedule()
                        .op(Op::ReadInts).u8(0).huge(0).schedule()
                        .op(Op::Tell).u8(0)
                        .op(Op::Move).u8(0).u8(0).u32(0xFFFFFF00u)
                        .op(Op::CallerSeek).u8(0).u32(0x100).u8(1)
                        .op(Op::Tell).u8(0)
                        .op(Op::Move).u8(0).u8(0).u32(0x80000000u)
                        .op(Op::ReadFloats).u8(0).huge(1).schedule()
                        .bytes());
    }
    // A pipe to read: no seeks, requests of exactly the size wanted.
    s.push_back(OpsInput(FileKind::PipeIn, 0xFFFF, wav16)
                    .op(Op::ReadHeader).u8(0).u8(0).schedule({keep(5), kInterrupt})
                    .op(Op::ReadInts).u8(0).count(150).schedule({keep(2)})
                    .op(Op::Tell).u8(0)
                    .op(Op::Move).u8(0).u8(1).u32(4)
                    .op(Op::Rewind).u8(0)
                    .op(Op::ReadFloats).u8(0).huge(0).schedule()
                    .bytes());
    // A pipe to write, whose reader goes away.
    s.push_back(OpsInput(FileKind::PipeOut, 0xFFFF, {})
                    .op(Op::WriteHeader).u8(0).u32(10).schedule({keep(10)})
                    .op(Op::WriteInts).u8(0).count(10).u32(1).schedule()
                    .op(Op::CloseReader)
                    .op(Op::WriteInts).u8(0).count(10).u32(1).schedule()
                    .op(Op::Signals).u8(3)
                    .op(Op::WriteHeader).u8(0).u32(10).schedule()
                    .op(Op::WriteFloats).u8(0).count(10).u32(1).schedule()
                    .bytes());
    // Huge counts against a small size limit and a short file.
    s.push_back(OpsInput(FileKind::Regular, 400, {})
                    .op(Op::Create).u8(0).u8(1)
                    .op(Op::WriteFloats).u8(0).huge(0).u32(11).schedule()
                    .op(Op::Rewind).u8(0)
                    .op(Op::WriteInts).u8(0).u8(3).u32(0x12345).u32(12).schedule({keepPart(9)})
                    .op(Op::Close).u8(0)
                    .op(Op::Open).u8(0).u8(0)
                    .op(Op::ReadFloats).u8(0).huge(3).schedule()
                    .op(Op::Rewind).u8(0)
                    .op(Op::ReadInts).u8(0).u8(3).u32(7).schedule()
                    .op(Op::ReadInts).u8(0).u8(0).schedule()
                    .op(Op::WriteFloats).u8(0).u8(0).u32(0).schedule()
                    .bytes());
    // Write signals: blocked by the caller, one pending already, raised by
    // failed writes.
    s.push_back(OpsInput(FileKind::Regular, 0xFFFF, {})
                    .op(Op::Create).u8(0).u8(1)
                    .op(Op::WriteHeader).u8(0).u32(1).schedule({failWith(kEPIPE)})
                    .op(Op::Signals).u8(4)
                    .op(Op::WriteHeader).u8(0).u32(1).schedule({kPass, failWith(kEPIPE)})
                    .op(Op::WriteInts).u8(0).count(10).u32(1).schedule({failWith(kEFBIG)})
                    .op(Op::Signals).u8(5)
                    .op(Op::WriteInts).u8(0).count(10).u32(1).schedule({failWith(kEFBIG)})
                    .op(Op::WriteFloats).u8(0).count(10).u32(1).schedule({failWith(kEPIPE)})
                    .op(Op::Signals).u8(1)
                    .op(Op::WriteFloats).u8(0).count(10).u32(1).schedule({failWith(kEPIPE)})
                    .op(Op::Signals).u8(0)
                    .op(Op::WriteHeader).u8(0).u32(1).schedule({failWith(kEFBIG), kInterrupt, keep(4)})
                    .bytes());
    // The error line: refused headers, failed writes, its own faults, and a
    // standard output that is the file being written.
    s.push_back(OpsInput(FileKind::Regular, 0xFFFF, {})
                    .op(Op::Create).u8(0).u8(1)
                    .format(19, 0, 1, 2, 16)
                    .op(Op::WriteHeader).u8(0).u32(1).schedule({kInterrupt})
                    .format(17, 1, 2, 4, 16)
                    .op(Op::WriteHeader).u8(0).u32(0x7FFFFFFFu).schedule()
                    .op(Op::WriteHeader).u8(0).u32(5).schedule({failWith(kEDQUOT), keep(3)})
                    .op(Op::WriteHeader).u8(2).u32(5).schedule({failWith(kEIO)})
                    .op(Op::StdoutToFile).u8(1)
                    .op(Op::WriteHeader).u8(0).u32(5).schedule({failWith(kENOSPC)})
                    .op(Op::StdoutToFile).u8(0)
                    .op(Op::Open).u8(1).u8(0)
                    .op(Op::WriteHeader).u8(1).u32(5).schedule()
                    .bytes());
    // Sharing: readers together, a writer alone; missing and existing names.
    s.push_back(OpsInput(FileKind::Regular, 0xFFFF, wav16)
                    .op(Op::Open).u8(0).u8(0)
                    .op(Op::Open).u8(1).u8(0)
                    .op(Op::Create).u8(1).u8(1)
                    .op(Op::Close).u8(0)
                    .op(Op::Create).u8(0).u8(2)
                    .op(Op::Open).u8(1).u8(0)
                    .op(Op::Create).u8(1).u8(0)
                    .op(Op::Open).u8(1).u8(1)
                    .op(Op::Open).u8(1).u8(2)
                    .op(Op::ReadInts).u8(0).count(3).schedule()
                    .op(Op::ReadHeader).u8(0).u8(0).schedule()
                    .op(Op::ReadHeader).u8(2).u8(0).schedule()
                    .op(Op::Move).u8(2).u8(0).u32(0)
                    .bytes());
    // Seals: the system itself refuses to shrink, grow or write the file.
    s.push_back(OpsInput(FileKind::Regular, 0xFFFF, wav16)
                    .op(Op::CallerFill).u32(0).u16(200).u32(5)
                    .op(Op::Seal).u8(1)
                    .op(Op::Create).u8(0).u8(1)
                    .bytes());
    s.push_back(OpsInput(FileKind::Regular, 0xFFFF, wav16)
                    .op(Op::Seal).u8(2)
                    .op(Op::Create).u8(0).u8(1)
                    .op(Op::WriteHeader).u8(0).u32(3).schedule()
                    .op(Op::Seal).u8(4)
                    .op(Op::WriteInts).u8(0).count(3).u32(1).schedule()
                    .op(Op::Rewind).u8(0)
                    .op(Op::WriteHeader).u8(0).u32(3).schedule()
                    .bytes());
    // A large file made by the caller, read in many rounds; positions beyond
    // 4 GiB and back.
    s.push_back(OpsInput(FileKind::Regular, 0xFFFF, wav24)
                    .op(Op::CallerFill).u32(44).u16(16000).u32(77)
                    .op(Op::Open).u8(0).u8(0)
                    .op(Op::ReadHeader).u8(0).u8(3).schedule()
                    .op(Op::ReadInts).u8(0).count(16000).schedule({keepPart(2), keepPart(5)})
                    .op(Op::CallerSeek).u8(0).u32(0x10).u8(1)
                    .op(Op::Tell).u8(0)
                    .op(Op::ReadInts).u8(0).count(10).schedule()
                    .op(Op::Move).u8(0).u8(0).u32(0x80000000u)
                    .op(Op::Move).u8(0).u8(2).u32(1)
                    .op(Op::Move).u8(0).u8(2).u32(2)
                    .op(Op::Move).u8(0).u8(2).u32(0)
                    .bytes());
    // A file that cannot seek beyond its end, as a device of fixed size.
    s.push_back(OpsInput(FileKind::Regular, 0xFFFF,
                         wave({formatChunk({}), chunk("LIST", samples(8), 5000),
                               chunk("data", samples(8))}))
                    .op(Op::SeekEnd).u8(1)
                    .op(Op::Open).u8(0).u8(0)
                    .op(Op::ReadHeader).u8(0).u8(0).schedule()
                    .op(Op::Move).u8(0).u8(1).u32(100)
                    .op(Op::CallerSeek).u8(0).u32(5000).u8(0)
                    .op(Op::Move).u8(0).u8(0).u32(20000)
                    .op(Op::SeekEnd).u8(0)
                    .op(Op::ReadHeader).u8(0).u8(0).schedule()
                    .bytes());
    // Samples: every shaping function, a caller's function that hands over,
    // ranges and conversions.
    OpsInput math(FileKind::Regular, 0, {});
    math.op(Op::LoadSamples).u8(8);
    for (float v : {0.5f, -0.25f, 1.0f, -1.0f, 0.0f, 2.0f, 1e-30f, -3.0f})
        math.u32(std::bit_cast<uint32_t>(v));
    for (uint8_t f = 0; f < 8; ++f)
        math.op(Op::Process).u8(f).u8(3).u8(1).op(Op::Range).u8(1);
    math.op(Op::Process).u8(0).u8(0).u8(0).op(Op::Range).u8(0);
    for (uint8_t c : {0x20, 0x21, 0x22, 0x23, 0x00})
        math.op(Op::Convert).u8(c);
    math.op(Op::Version);
    s.push_back(math.bytes());

    // A block long enough for the conversions' and scans' wide steps and
    // their ends: 41 samples, full scale and beyond, NaN and signed zeros.
    OpsInput wide(FileKind::Regular, 0, {});
    wide.op(Op::LoadSamples).u8(41);
    for (int i = 0; i < 41; ++i) {
        const float v = i == 7 ? std::bit_cast<float>(0x7FC00000u)
                        : i == 9 ? -0.0f
                                 : static_cast<float>(i - 20) / 16.0f;
        wide.u32(std::bit_cast<uint32_t>(v));
    }
    for (uint8_t c : {0xA4, 0xA5, 0xA6, 0xA7})
        wide.op(Op::Convert).u8(c);
    wide.op(Op::Range).u8(1);
    s.push_back(wide.bytes());

    // A caller that unmasks every trap it may and leaves stale errno codes
    // behind: conversions and scans of samples beyond full scale, infinite
    // and NaN (quiet and signalling), and file calls that fail and succeed.
    OpsInput strict(FileKind::Regular, 0xFFFF, {});
    strict.op(Op::Caller).u8(1).u8(0x0F).op(Op::LoadSamples).u8(41);
    for (int i = 0; i < 41; ++i) {
        static const uint32_t kEdges[] = {0x3F800000u, 0xBF800001u, 0x60AD78ECu, 0x7F7FFFFFu,
                                          0x7F800000u, 0xFF800000u, 0x7FC00000u, 0x7F800001u};
        const uint32_t v = i % 3 == 0 ? kEdges[(i / 3) % 8]
                                      : std::bit_cast<uint32_t>(static_cast<float>(i - 20) / 32.0f);
        strict.u32(v);
    }
    for (uint8_t c : {0xA6, 0xA7, 0x0A, 0x0B})
        strict.op(Op::Convert).u8(c);
    strict.op(Op::Range).u8(1)
        .op(Op::Create).u8(0).u8(1)
        .op(Op::WriteHeader).u8(0).u32(10).schedule({failWith(kEPIPE)})
        .op(Op::Caller).u8(2).u8(0x07)
        .op(Op::WriteHeader).u8(0).u32(10).schedule()
        .op(Op::WriteFloats).u8(0).count(10).u32(3).schedule({kPass, failWith(kEFBIG)})
        .op(Op::Caller).u8(4).u8(0x01)
        .op(Op::Close).u8(0)
        .op(Op::Open).u8(1).u8(0)
        .op(Op::ReadHeader).u8(1).u8(0).schedule()
        .op(Op::ReadInts).u8(1).count(20).schedule()
        .op(Op::Tell).u8(1)
        .op(Op::Version);
    s.push_back(strict.bytes());
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_seeds read|write|math|ops DIRECTORY\n");
        return 2;
    }
    const std::string kind = argv[1];
    std::vector<Bytes> seeds;
    if (kind == "read")
        seeds = readSeeds();
    else if (kind == "write")
        seeds = writeSeeds();
    else if (kind == "math")
        seeds = mathSeeds();
    else if (kind == "ops")
        seeds = opsSeeds();
    else {
        std::fprintf(stderr, "make_seeds: unknown kind %s\n", argv[1]);
        return 2;
    }
    for (size_t i = 0; i < seeds.size(); ++i) {
        const std::string path = std::string(argv[2]) + "/seed-" + std::to_string(i);
        FILE *f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(seeds[i].data(), 1, seeds[i].size(), f) != seeds[i].size() ||
            std::fclose(f) != 0) {
            std::perror(path.c_str());
            return 1;
        }
    }
    return 0;
}
