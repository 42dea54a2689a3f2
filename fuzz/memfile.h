// memfile.h - an in-memory file (memfd) that the engine opens by name.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "check.h"

class MemFile {
public:
    explicit MemFile(const char *name) : fd_(memfd_create(name, 0))
    {
        FUZZ_CHECK(fd_ >= 0);
        std::snprintf(path_, sizeof path_, "/proc/self/fd/%d", fd_);
    }
    ~MemFile() { close(fd_); }
    MemFile(const MemFile &) = delete;
    MemFile &operator=(const MemFile &) = delete;

    int fd() const { return fd_; }
    // A name that opens this file afresh, with its own position and mode.
    const char *path() const { return path_; }

    // Empties the file and puts this descriptor's position back at 0.
    void clear()
    {
        FUZZ_CHECK(ftruncate(fd_, 0) == 0);
        FUZZ_CHECK(lseek(fd_, 0, SEEK_SET) == 0);
    }

    void fill(const uint8_t *data, size_t size)
    {
        clear();
        size_t done = 0;
        while (done < size) {
            const ssize_t n = pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
            FUZZ_CHECK(n > 0);
            done += static_cast<size_t>(n);
        }
    }

    std::string contents() const
    {
        std::string s;
        char buf[4096];
        off_t at = 0;
        for (;;) {
            const ssize_t n = pread(fd_, buf, sizeof buf, at);
            FUZZ_CHECK(n >= 0);
            if (n == 0)
                return s;
            s.append(buf, static_cast<size_t>(n));
            at += n;
        }
    }

private:
    int fd_;
    char path_[48];
};
