// The seeds of fuzz_ops: operation sequences, by what they exercise, in the
// order make_seeds numbers them.
#include "seeds.h"
#include "seeds_ops_input.h"

#include <bit>
#include <cstdint>
#include <vector>

namespace seeds {

namespace {

// Wave files the sequences start from.
Bytes pcm16File() { return simple({1, 1, 2, 16, 16}, 400); }
Bytes pcm24File() { return simple({1, 1, 3, 24, 16}, 3 * 5000); }

// Files written and read back through short, interrupted and failed
// requests.
void transferSeeds(std::vector<Bytes> &s)
{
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
    s.push_back(OpsInput(FileKind::Regular, 0xFFFF, pcm24File())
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
}

void farSeeds(std::vector<Bytes> &s)
{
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
}

void pipeSeeds(std::vector<Bytes> &s)
{
    // A pipe to read: no seeks, requests of exactly the size wanted.
    s.push_back(OpsInput(FileKind::PipeIn, 0xFFFF, pcm16File())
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
}

void limitSeeds(std::vector<Bytes> &s)
{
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
}

void signalSeeds(std::vector<Bytes> &s)
{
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
}

void errorLineSeeds(std::vector<Bytes> &s)
{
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
}

void sharingSeeds(std::vector<Bytes> &s)
{
    // Sharing: readers together, a writer alone; missing and existing names.
    s.push_back(OpsInput(FileKind::Regular, 0xFFFF, pcm16File())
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
}

void sealSeeds(std::vector<Bytes> &s)
{
    // Seals: the system itself refuses to shrink, grow or write the file.
    s.push_back(OpsInput(FileKind::Regular, 0xFFFF, pcm16File())
                    .op(Op::CallerFill).u32(0).u16(200).u32(5)
                    .op(Op::Seal).u8(1)
                    .op(Op::Create).u8(0).u8(1)
                    .bytes());
    s.push_back(OpsInput(FileKind::Regular, 0xFFFF, pcm16File())
                    .op(Op::Seal).u8(2)
                    .op(Op::Create).u8(0).u8(1)
                    .op(Op::WriteHeader).u8(0).u32(3).schedule()
                    .op(Op::Seal).u8(4)
                    .op(Op::WriteInts).u8(0).count(3).u32(1).schedule()
                    .op(Op::Rewind).u8(0)
                    .op(Op::WriteHeader).u8(0).u32(3).schedule()
                    .bytes());
}

void largeFileSeeds(std::vector<Bytes> &s)
{
    // A large file made by the caller, read in many rounds; positions beyond
    // 4 GiB and back.
    s.push_back(OpsInput(FileKind::Regular, 0xFFFF, pcm24File())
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
}

void seekEndSeeds(std::vector<Bytes> &s)
{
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
}

void sampleSeeds(std::vector<Bytes> &s)
{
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
}

void strictCallerSeeds(std::vector<Bytes> &s)
{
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
}

} // namespace

std::vector<Bytes> opsSeeds()
{
    std::vector<Bytes> s;
    transferSeeds(s);
    farSeeds(s);
    pipeSeeds(s);
    limitSeeds(s);
    signalSeeds(s);
    errorLineSeeds(s);
    sharingSeeds(s);
    sealSeeds(s);
    largeFileSeeds(s);
    seekEndSeeds(s);
    sampleSeeds(s);
    strictCallerSeeds(s);
    return s;
}

} // namespace seeds
