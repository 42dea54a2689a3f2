// scratch_dir.h - a directory of its own for the files a test or benchmark
// makes, and whole-file reads and writes.
#pragma once

#include "bytes.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace testsupport {

inline long processId()
{
#ifdef _WIN32
    return _getpid();
#else
    return getpid();
#endif
}

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes. Only the process that made it
// removes it: a forked child that ends through its destructors leaves it to
// the parent.
class ScratchDir {
public:
    ScratchDir() : owner_(processId())
    {
        namespace fs = std::filesystem;
        std::random_device random;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name =
                "plenvox-scratch-" + std::to_string(owner_) + "-" + std::to_string(random());
            const fs::path candidate = fs::temp_directory_path() / name;
            // create_directory is false for a name that exists: another try.
            if (fs::create_directory(candidate)) {
                fs::permissions(candidate, fs::perms::owner_all);
                path_ = candidate;
                return;
            }
        }
        throw std::runtime_error("no fresh scratch directory");
    }
    ~ScratchDir()
    {
        if (processId() != owner_)
            return;
        std::error_code ignored;   // what cannot go stays in the temporary directory
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;

    const std::filesystem::path &path() const { return path_; }

    // The path of name inside the directory.
    std::string file(const std::string &name) const { return (path_ / name).string(); }

    // Writes content as the file name inside the directory; returns its path.
    std::string writeFile(const std::string &name, const Bytes &content) const;

private:
    long owner_;
    std::filesystem::path path_;
};

inline Bytes readAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void writeAll(const std::string &path, const Bytes &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ScratchDir::writeFile(const std::string &name, const Bytes &content) const
{
    const std::string p = file(name);
    writeAll(p, content);
    return p;
}

} // namespace testsupport
