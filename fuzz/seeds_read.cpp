// The seeds of fuzz_read: small valid and broken wave files.
#include "seeds.h"

namespace seeds {

std::vector<Bytes> readSeeds()
{
    std::vector<Bytes> s;
    s.push_back(simple({1, 1, 1, 8, 16}, 64));
    s.push_back(simple({1, 1, 2, 16, 16}, 200));
    s.push_back(simple({1, 2, 4, 16, 16}, 200));           // block wider than a slot
    s.push_back(simple({1, 1, 3, 24, 16}, 99));
    s.push_back(simple({1, 1, 3, 20, 16}, 99));
    s.push_back(simple({1, 1, 4, 32, 16}, 128));
    s.push_back(simple({3, 1, 4, 32, 16}, 400));
    s.push_back(simple({1, 1, 2, 16, 18}, 100));
    s.push_back(simple({1, 1, 2, 16, 14}, 100));           // no wBitsPerSample
    s.push_back(simple({1, 0, 2, 16, 14}, 100));           // ... and no channels
    s.push_back(simple({1, 0, 0, 16, 16}, 100));
    s.push_back(simple({0xFFFE, 2, 4, 16, 40}, 64));
    s.push_back(simple({1, 1, 2, 16, 16}, 7));             // ends inside an item
    s.push_back(wave({formatChunk({}), chunk("LIST", samples(26)), chunk("data", samples(40))}));
    s.push_back(wave({formatChunk({}), chunk("odd ", samples(3)), Bytes{0},
                      chunk("data", samples(20))}));
    s.push_back(wave({chunk("data", samples(20)), formatChunk({})}));
    s.push_back(wave({formatChunk({}), chunk("data", samples(16), 0xFFFFFFF0u)}));
    s.push_back(wave({formatChunk({}), chunk("junk", {}, 0x7FFFFFFFu)}));
    s.push_back(wave({formatChunk({})}));                  // no data chunk
    s.push_back(Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V'});
    s.push_back(Bytes{'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'});
    // Runs of empty chunks: zeros across several windows of the walk, and
    // chunks of size 0 with names.
    s.push_back(wave({Bytes(9000, 0), formatChunk({}), chunk("data", samples(16))}));
    s.push_back(wave({chunk("junk", {}), chunk("LIST", {}), Bytes(64, 0), chunk("pad ", {}),
                      formatChunk({}), chunk("fact", {}), chunk("data", samples(16))}));
    s.push_back(wave({Bytes(4080, 0), chunk("data", samples(16))}));
    // A canonical file cut inside each part of its header.
    const Bytes whole = simple({}, 8);
    for (size_t cut : {12u, 16u, 20u, 30u, 36u, 40u, 44u, 45u})
        s.emplace_back(whole.begin(), whole.begin() + cut);
    return s;
}

} // namespace seeds
