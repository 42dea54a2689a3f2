// fullio.h - whole transfers over the file layer.
//
// One system request may move fewer bytes than asked (a signal, a pipe, a
// nearly full disk); these helpers go on until everything is moved, the file
// ends or a request fails.
#pragma once

#include "fileio.h"

#include <cstddef>

namespace plenvox {

// The outcome of a whole transfer: the bytes moved, and whether a request
// failed (the system's error code then tells why).
struct Transfer {
    size_t bytes;
    bool failed;
};

// Reads until size bytes are in, the file ends or a read fails.
Transfer readFull(PlenvoxHandle handle, void *buffer, size_t size);

// Writes until size bytes are out or a write fails. A write that takes no
// byte counts as failed, since trying again would not end.
Transfer writeFull(PlenvoxHandle handle, const void *buffer, size_t size);

} // namespace plenvox
