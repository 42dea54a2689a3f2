// sndfile_read.h - what libsndfile reads from a file, for the checks of
// Plenvox against other programs' readers: full-range integers (8-bit ones
// centred too) and floats, in channel order.
#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct SndRead {
    SF_INFO info{};
    std::vector<int32_t> ints;
    std::vector<float> floats;
};

inline SndRead readWithSndfile(const std::string &path)
{
    SndRead r;
    SNDFILE *file = sf_open(path.c_str(), SFM_READ, &r.info);
    EXPECT_NE(file, nullptr) << path << ": " << sf_strerror(nullptr);
    if (!file)
        return r;
    const auto items = static_cast<size_t>(r.info.frames) * r.info.channels;
    r.ints.resize(items);
    r.floats.resize(items);
    EXPECT_EQ(sf_readf_int(file, r.ints.data(), r.info.frames), r.info.frames);
    sf_seek(file, 0, SEEK_SET);
    // Without scaling a float file's samples come as they are stored.
    EXPECT_EQ(sf_readf_float(file, r.floats.data(), r.info.frames), r.info.frames);
    sf_close(file);
    return r;
}

} // namespace testsupport
