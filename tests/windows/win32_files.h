// win32_files.h - what the Windows tests share: a directory of their own for
// the files they make, and the process's standard output caught in a file.
#pragma once

#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>
#include <vector>

namespace win32files {

// A fresh directory per test; the files named through path() go with it.
class Directory : public ::testing::Test {
protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        const DWORD length = GetTempPathA(sizeof temp, temp);
        ASSERT_GT(length, 0u);
        dir = std::string(temp, length) + "plenvox-files-" + std::to_string(GetCurrentProcessId());
        ASSERT_TRUE(CreateDirectoryA(dir.c_str(), nullptr) ||
                    GetLastError() == ERROR_ALREADY_EXISTS);
    }
    void TearDown() override
    {
        for (const auto &p : created)
            DeleteFileA(p.c_str());
        RemoveDirectoryA(dir.c_str());
    }

    std::string path(const char *name)
    {
        created.push_back(dir + "\\" + name);
        return created.back();
    }

    std::string makeFile(const char *name, const std::string &content)
    {
        const std::string p = path(name);
        const HANDLE h = CreateFileA(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(h, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(h, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
        CloseHandle(h);
        return p;
    }

    std::string dir;
    std::vector<std::string> created;
};

// Everything a file holds, read through a handle of its own.
inline std::string contentOf(const std::string &path)
{
    const HANDLE h = CreateFileA(path.c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                 0, nullptr);
    EXPECT_NE(h, INVALID_HANDLE_VALUE) << path;
    std::string content;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(h, chunk, sizeof chunk, &got, nullptr) && got > 0)
        content.append(chunk, got);
    CloseHandle(h);
    return content;
}

// The system's text for code, without its line end.
inline std::string systemText(DWORD code)
{
    char text[512];
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             code, 0, text, sizeof text, nullptr);
    while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r'))
        --n;
    return std::string(text, n);
}

// Runs fn with the process's standard output handle sent into a file, and
// returns what was written there.
template <typename Fn>
std::string captureStandardOutput(const std::string &file, Fn fn)
{
    const HANDLE sink = CreateFileA(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(sink, INVALID_HANDLE_VALUE);
    const HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, sink);
    fn();
    SetStdHandle(STD_OUTPUT_HANDLE, saved);
    std::string text;
    char chunk[4096];
    DWORD got = 0;
    SetFilePointer(sink, 0, nullptr, FILE_BEGIN);
    while (ReadFile(sink, chunk, sizeof chunk, &got, nullptr) && got > 0)
        text.append(chunk, got);
    CloseHandle(sink);
    return text;
}

} // namespace win32files
