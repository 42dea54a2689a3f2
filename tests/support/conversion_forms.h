// conversion_forms.h - the block conversions as the tests run them: the
// exports, then each form of their loops this CPU has (convert_paths.h).
// All must give the same bits and flags. Link plenvox_convert with it.
#pragma once

#include "Plenvox.h"
#include "convert_paths.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

struct ConversionForm {
    std::string name;
    void (*float2Int)(const float *src, int32_t *dest, size_t count);
    void (*int2Float)(const int32_t *src, float *dest, size_t count);
};

inline std::vector<ConversionForm> conversionForms()
{
    std::vector<ConversionForm> all = {{
        "export",
        [](const float *src, int32_t *dest, size_t count) {
            Float2IntBlock(src, dest, static_cast<uint32_t>(count), 0);
        },
        [](const int32_t *src, float *dest, size_t count) {
            Int2FloatBlock(src, dest, static_cast<uint32_t>(count), 0);
        },
    }};
    for (const plenvox::convert::Path &p : plenvox::convert::paths())
        all.push_back({p.name, p.float2Int, p.int2Float});
    return all;
}

// For GoogleTest's messages.
inline void PrintTo(const ConversionForm &form, std::ostream *os) { *os << form.name; }

} // namespace testsupport
