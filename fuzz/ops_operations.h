// ops_operations.h - the operations of fuzz_ops (ops.h), one function each:
// it takes its arguments from the input, does what it says on the session
// and checks what the library did against the model.
#pragma once

#include "ops_input.h"
#include "ops_session.h"

namespace opsfuzz {

// Handles and their positions (ops_handles.cpp).
void openFile(Session &s, Input &in);
void createFile(Session &s, Input &in);
void closeFile(Session &s, Input &in);
void moveFilePointer(Session &s, Input &in);
void tellFilePointer(Session &s, Input &in);
void rewindFile(Session &s, Input &in);

// Header records (ops_header.cpp).
void readHeader(Session &s, Input &in);
void setFormat(Session &s, Input &in);
void writeHeader(Session &s, Input &in);

// Block transfers (ops_blocks.cpp).
void readInts(Session &s, Input &in);
void writeInts(Session &s, Input &in);
void readFloats(Session &s, Input &in);
void writeFloats(Session &s, Input &in);

// What the caller does itself (ops_caller.cpp).
void callerSeek(Session &s, Input &in);
void callerFill(Session &s, Input &in);
void setSignals(Input &in);
void stdoutToFile(Session &s, Input &in);
void setCaller(Session &s, Input &in);

// What the system does to the file under test (ops_system.cpp).
void seal(Session &s, Input &in);
void badOffset(Session &s, Input &in);
void sizeLimit(Session &s, Input &in);
void seekEnd(Session &s, Input &in);
void closeReader(Session &s);

// Samples, and the version (ops_samples.cpp).
void loadSamples(Session &s, Input &in);
void process(Session &s, Input &in);
void range(Session &s, Input &in);
void convert(Session &s, Input &in);
void version(Session &s);

} // namespace opsfuzz
