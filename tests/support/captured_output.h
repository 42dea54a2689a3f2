// captured_output.h - the process's standard output caught, so that a test
// can read the lines the library writes there.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>

#ifdef _WIN32
#include "scratch_dir.h"
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace testsupport {

#ifdef _WIN32

// The standard output handle set to a file for the object's lifetime: the
// library writes its lines through that handle.
class CapturedOutput {
public:
    CapturedOutput()
    {
        sink_ = CreateFileA(dir_.file("stdout.txt").c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                            nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (sink_ == INVALID_HANDLE_VALUE)
            throw std::runtime_error("no file for standard output");
        saved_ = GetStdHandle(STD_OUTPUT_HANDLE);
        SetStdHandle(STD_OUTPUT_HANDLE, sink_);
    }
    ~CapturedOutput()
    {
        SetStdHandle(STD_OUTPUT_HANDLE, saved_);
        CloseHandle(sink_);
    }
    CapturedOutput(const CapturedOutput &) = delete;
    CapturedOutput &operator=(const CapturedOutput &) = delete;

    // Everything written so far. Reading to the end leaves the file
    // position where the next line goes.
    const std::string &text()
    {
        text_.clear();
        char chunk[4096];
        DWORD got = 0;
        SetFilePointer(sink_, 0, nullptr, FILE_BEGIN);
        while (ReadFile(sink_, chunk, sizeof chunk, &got, nullptr) && got > 0)
            text_.append(chunk, got);
        return text_;
    }

private:
    ScratchDir dir_;   // first in, last out: the file closes before it goes
    HANDLE sink_ = INVALID_HANDLE_VALUE;
    HANDLE saved_ = INVALID_HANDLE_VALUE;
    std::string text_;
};

#else

// File descriptor 1 sent into a pipe for the object's lifetime. A pipe, not
// a file, so that file size limits do not reach it; what is written between
// two reads of text() must fit into the pipe (64 KiB on Linux).
class CapturedOutput {
public:
    CapturedOutput()
    {
        std::fflush(stdout);
        if (pipe(pipe_) != 0)
            throw std::runtime_error("no pipe for standard output");
        fcntl(pipe_[0], F_SETFL, O_NONBLOCK);
        saved_ = dup(STDOUT_FILENO);
        dup2(pipe_[1], STDOUT_FILENO);
    }
    ~CapturedOutput()
    {
        std::fflush(stdout);
        // Back as it was, closed included.
        if (saved_ >= 0) {
            dup2(saved_, STDOUT_FILENO);
            close(saved_);
        } else {
            close(STDOUT_FILENO);
        }
        close(pipe_[0]);
        close(pipe_[1]);
    }
    CapturedOutput(const CapturedOutput &) = delete;
    CapturedOutput &operator=(const CapturedOutput &) = delete;

    // Everything written so far.
    const std::string &text()
    {
        std::fflush(stdout);
        char buf[512];
        ssize_t n;
        while ((n = read(pipe_[0], buf, sizeof buf)) > 0)
            text_.append(buf, static_cast<size_t>(n));
        return text_;
    }

    // Forgets what was written so far.
    void clear()
    {
        text();
        text_.clear();
    }

private:
    int pipe_[2] = {-1, -1};
    int saved_ = -1;
    std::string text_;
};

#endif

// Runs fn with standard output caught; returns what it wrote there.
template <typename Fn>
std::string captureStandardOutput(Fn fn)
{
    CapturedOutput output;
    fn();
    return output.text();
}

} // namespace testsupport
