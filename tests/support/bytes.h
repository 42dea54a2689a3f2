// bytes.h - the byte strings the tests, fuzz seeds and benchmarks put in
// files and read back.
#pragma once

#include <cstdint>
#include <vector>

namespace testsupport {

using Bytes = std::vector<uint8_t>;

} // namespace testsupport
