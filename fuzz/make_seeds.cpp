// make_seeds - writes the seed corpus of one fuzz target into a directory:
// small valid and broken wave files for "read", header records with blocks
// for "write", special values for "math", operation sequences for "ops".
//
//   make_seeds read|write|math|ops DIRECTORY
#include "seeds.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_seeds read|write|math|ops DIRECTORY\n");
        return 2;
    }
    const std::string kind = argv[1];
    std::vector<seeds::Bytes> corpus;
    if (kind == "read")
        corpus = seeds::readSeeds();
    else if (kind == "write")
        corpus = seeds::writeSeeds();
    else if (kind == "math")
        corpus = seeds::mathSeeds();
    else if (kind == "ops")
        corpus = seeds::opsSeeds();
    else {
        std::fprintf(stderr, "make_seeds: unknown kind %s\n", argv[1]);
        return 2;
    }
    for (size_t i = 0; i < corpus.size(); ++i) {
        const std::string path = std::string(argv[2]) + "/seed-" + std::to_string(i);
        FILE *f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(corpus[i].data(), 1, corpus[i].size(), f) != corpus[i].size() ||
            std::fclose(f) != 0) {
            std::perror(path.c_str());
            return 1;
        }
    }
    return 0;
}
