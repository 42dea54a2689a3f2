// ops.h - the input language of fuzz_ops, shared with make_seeds.
//
// An input is a setup followed by operations until the input ends (at most
// 64 of them); missing bytes read as zero.
//
//   setup      kind:u8  limit:u16  length:u16  content[length]
//              kind % 4 picks the file under test (FileKind); the size
//              limit is (limit + 1) * 16 bytes; content is the file's first
//              bytes (a pipe's whole stream).
//              For FileKind::Far, five more bytes follow: landing:u16 extra:u8
//              chunk:u8 back:u8. The file is then a RIFF start whose first
//              chunk (of the size that leads to 0xFFFF0000 + landing +
//              extra % 21, and one byte further when that size is odd) skips
//              to the content, placed back % 64 bytes before that spot.
//   operation  op:u8, op % kOpCount picks the Op, then its arguments; a
//              file operation ends with its fault schedule: count:u8 and
//              that many bytes (see faultfile.h).
//
// Handles: a `slot` byte picks slot 0, slot 1 or the invalid handle (also
// what an empty slot passes). A `count` is class:u8 then a value:
//   class % 5: 0 zero, 1 value:u8, 2 value:u16 % 2^14, 3 value:u32 | 2^30 (huge),
//   4 value:u8 taken from 2^32 down (huge).
#pragma once

#include <cstdint>

enum class FileKind : uint8_t {
    Regular,   // an in-memory file
    Far,       // an in-memory file with bytes just below and above 4 GiB
    PipeIn,    // a pipe the library reads, with the content and then its end
    PipeOut,   // a pipe the library writes, read by the target
};

enum class Op : uint8_t {
    Open,          // slot path:u8 (% 3: the file, a missing name, a directory)
    Create,        // slot overwrite:u8
    Close,         // slot
    ReadHeader,    // slot start:u8 (record: 0 kept, 1 zeros, 2 ones, 3 PCM seen)
    SetFormat,     // fmtSize:u8 tag:u8 channels:u8 blockAlign:u8 bits:u8
    WriteHeader,   // slot samples:u32
    ReadInts,      // slot count
    WriteInts,     // slot count seed:u32
    ReadFloats,    // slot count
    WriteFloats,   // slot count seed:u32
    Move,          // slot kind:u8 distance:u32
    Tell,          // slot
    Rewind,        // slot
    CallerSeek,    // slot offset:u32 far:u8 (odd: 2^32 further)
    CallerFill,    // offset:u32 words:u16 (% 2^14) seed:u32
    Seal,          // which:u8 (bit 0 shrink, bit 1 grow, bit 2 write)
    Signals,       // which:u8
    StdoutToFile,  // on:u8
    BadOffset,     // where:u8 offset:u32 error:u8
    SizeLimit,     // limit:u32
    LoadSamples,   // n:u8 floats[n]
    Process,       // function:u8 switchAt:u8 all:u8
    Range,         // all:u8
    Convert,       // which:u8
    Version,
    CloseReader,   // the target's end of an outgoing pipe goes away
    SeekEnd,       // on:u8 (odd: seeks to beyond the end of the file fail)
    Caller,        // errno:u8 traps:u8 (the caller's errno before each call,
                   // and the floating-point exceptions it unmasks, bits 0-3:
                   // invalid, division by zero, overflow, underflow)
    Count_
};

constexpr unsigned kOpCount = static_cast<unsigned>(Op::Count_);

// Operations that end with a fault schedule.
constexpr bool hasSchedule(Op op)
{
    switch (op) {
    case Op::ReadHeader:
    case Op::WriteHeader:
    case Op::ReadInts:
    case Op::WriteInts:
    case Op::ReadFloats:
    case Op::WriteFloats:
        return true;
    default:
        return false;
    }
}
