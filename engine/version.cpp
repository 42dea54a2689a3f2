// The version query.
#include "Plenvox.h"

namespace {
constexpr uint16_t kEngineVersion = 0x0050;   // 0.50
constexpr char kEngineVersionText[] =
    "Plenvox DLL - Version 0.50 beta - 2001/11/03 by *Ostrel*";
}

// Version must point to writable storage; the returned text is static, so callers must not free
// it.
extern "C" PLENVOX_API const char *PLENVOX_CALL GetEngineVersion(uint16_t *Version)
{
    *Version = kEngineVersion;
    return kEngineVersionText;
}
