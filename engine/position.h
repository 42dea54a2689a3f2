// position.h - 32-bit file positions over the file layer.
#pragma once

#include "Plenvox.h"

#include <cstdint>

namespace plenvox {

// Moves the position by distance bytes, also from a position beyond what 32
// bits hold. Returns the new position, or PLENVOX_BAD_POSITION with the
// position unchanged when the result would lie before the start of the file
// or not below PLENVOX_BAD_POSITION.
uint32_t movePosition(PlenvoxHandle handle, int64_t distance);

} // namespace plenvox
