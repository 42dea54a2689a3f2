// Level conversion. Intermediates in long double (the x87 extended format on
// x86), one rounding to float at the end.
#include "level.h"

#include <cmath>

extern "C" {

PLENVOX_API int8_t PLENVOX_CALL Sign(float Value)
{
    if (Value == 0.0f)      // also -0.0
        return 0;
    return Value > 0.0f ? 1 : -1;
}

PLENVOX_API float PLENVOX_CALL dB(float Amplitude)
{
    if (Amplitude == 0.0f)
        return -256.0f;
    return static_cast<float>(20.0L * std::log10(std::fabs(static_cast<long double>(Amplitude))));
}

PLENVOX_API float PLENVOX_CALL dB1(float Level)
{
    const long double power = std::pow(10.0L, static_cast<long double>(Level) / 20.0L);
    return static_cast<float>(-power);
}

} // extern "C"
