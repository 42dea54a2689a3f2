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
//
// The pieces, one at a time: the input (ops_input.h), the model of the file
// (ops_model.h), the session an input runs in (ops_session.h, made by
// ops_setup.cpp), the checks (ops_checks.h), the operations
// (ops_operations.h), and the caller's side: its calls (ops_call.h), blocks
// (ops_memory.h), signals (ops_signals.h) and standard output (ops_stdout.h).
#include "faultfile.h"
#include "ops.h"
#include "ops_input.h"
#include "ops_operations.h"
#include "ops_session.h"

#include <cstddef>
#include <cstdint>

namespace opsfuzz {
namespace {

constexpr unsigned kMaxOperations = 64;       // per input: long ones are slow

void step(Session &s, Input &in)
{
    const Op op = static_cast<Op>(in.u8() % kOpCount);
    switch (op) {
    case Op::Open: openFile(s, in); break;
    case Op::Create: createFile(s, in); break;
    case Op::Close: closeFile(s, in); break;
    case Op::ReadHeader: readHeader(s, in); break;
    case Op::SetFormat: setFormat(s, in); break;
    case Op::WriteHeader: writeHeader(s, in); break;
    case Op::ReadInts: readInts(s, in); break;
    case Op::WriteInts: writeInts(s, in); break;
    case Op::ReadFloats: readFloats(s, in); break;
    case Op::WriteFloats: writeFloats(s, in); break;
    case Op::Move: moveFilePointer(s, in); break;
    case Op::Tell: tellFilePointer(s, in); break;
    case Op::Rewind: rewindFile(s, in); break;
    case Op::CallerSeek: callerSeek(s, in); break;
    case Op::CallerFill: callerFill(s, in); break;
    case Op::Seal: seal(s, in); break;
    case Op::Signals: setSignals(in); break;
    case Op::StdoutToFile: stdoutToFile(s, in); break;
    case Op::BadOffset: badOffset(s, in); break;
    case Op::SizeLimit: sizeLimit(s, in); break;
    case Op::LoadSamples: loadSamples(s, in); break;
    case Op::Process: process(s, in); break;
    case Op::Range: range(s, in); break;
    case Op::Convert: convert(s, in); break;
    case Op::Version: version(s); break;
    case Op::CloseReader: closeReader(s); break;
    case Op::SeekEnd: seekEnd(s, in); break;
    case Op::Caller: setCaller(s, in); break;
    case Op::Count_: break;
    }
    // A schedule is for its own operation only.
    faults::setSchedule(nullptr, 0);
}

} // namespace
} // namespace opsfuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace opsfuzz;
    Input in(data, size);
    static Model model;
    Session session(model);
    setUp(session, in);
    for (unsigned i = 0; i < kMaxOperations && !in.empty(); ++i)
        step(session, in);
    tearDown(session);
    return 0;
}
