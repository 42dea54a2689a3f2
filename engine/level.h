// level.h - level conversion: dB, dB1 and Sign.
//
// One source for both products: Plenvox exports these functions, Gainscope
// compiles level.cpp into itself for its logarithmic axes. Their declarations
// are those of the public interface.
#pragma once

#include "Plenvox.h"
