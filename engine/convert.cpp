// Conversions between integer slots and float samples.
//
// The loops are in convert_paths.cpp, in each of their forms; these run the
// widest the CPU has. The 32-bit DLL, built without SSE, has the plain one
// only.
#include "Plenvox.h"
#include "convert_paths.h"

#include <cstdint>

extern "C" {

PLENVOX_API void PLENVOX_CALL Int2FloatBlock(const int32_t *Src, float *Dest, uint32_t Count,
                                             uint32_t)
{
    using namespace plenvox::convert;
#if defined(__SSE2__)
    (hasAvx2() ? int2FloatAvx2 : int2FloatSse2)(Src, Dest, Count);
#else
    int2FloatPlain(Src, Dest, Count);
#endif
}

PLENVOX_API void PLENVOX_CALL Float2IntBlock(const float *Src, int32_t *Dest, uint32_t Count,
                                             uint32_t)
{
    using namespace plenvox::convert;
#if defined(__SSE2__)
    (hasAvx2() ? float2IntAvx2 : float2IntSse2)(Src, Dest, Count);
#else
    float2IntPlain(Src, Dest, Count);
#endif
}

} // extern "C"
