// Helpers of the file tests: a scratch directory, byte-built files and the
// capture of standard output.
#pragma once

#include "Plenvox.h"
#include "wave_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace testsupport {

using Bytes = std::vector<uint8_t>;

// Little-endian file content built piece by piece.
class ByteBuilder {
public:
    // Takes a literal of four characters such as "data"; its terminating zero is the fifth array
    // element and is not stored. A literal of another length does not compile.
    ByteBuilder &id(const char (&four)[5])
    {
        for (int i = 0; i < 4; ++i)
            bytes_.push_back(static_cast<uint8_t>(four[i]));
        return *this;
    }
    ByteBuilder &u16(uint16_t v)
    {
        // Low byte first, whatever the byte order of the host: 0x1234 is stored as 34 12.
        bytes_.push_back(static_cast<uint8_t>(v));
        bytes_.push_back(static_cast<uint8_t>(v >> 8));
        return *this;
    }
    ByteBuilder &u32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    ByteBuilder &raw(std::initializer_list<uint8_t> list)
    {
        bytes_.insert(bytes_.end(), list);
        return *this;
    }
    ByteBuilder &fill(size_t n, uint8_t value = 0)
    {
        bytes_.insert(bytes_.end(), n, value);
        return *this;
    }
    // A format chunk body: the usual 16 bytes, and `extra` more.
    ByteBuilder &formatBody(uint16_t tag, uint16_t channels, uint16_t blockAlign,
                            uint16_t bits)
    {
        // The six fields take 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes. With blockAlign 2 the fourth one
        // is 8000 * 2 = 16000.
        return u16(tag).u16(channels).u32(8000).u32(8000u * blockAlign).u16(blockAlign).u16(bits);
    }
    const Bytes &bytes() const { return bytes_; }

private:
    Bytes bytes_;
};

// A scratch directory per test, removed afterwards.
class ScratchDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "plenvox-test-XXXXXX").string();
        // mkdtemp replaces the X characters in the string itself, so dir can take its value from
        // pattern only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        // With the error_code overload a failed removal is reported here instead of being thrown
        // out of the teardown.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    std::string path(const std::string &name) const { return (dir / name).string(); }

    std::string writeFile(const std::string &name, const Bytes &content) const
    {
        const std::string p = path(name);
        // The stream is local, so its destructor flushes and closes the file before a caller gets
        // the path.
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(content.data()),
                  static_cast<std::streamsize>(content.size()));
        return p;
    }

    static Bytes readFile(const std::string &p)
    {
        std::ifstream in(p, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::filesystem::path dir;
};

// Runs fn with file descriptor 1 sent into a temporary file; returns what it
// wrote there.
template <typename Fn>
std::string captureStandardOutput(Fn fn)
{
    // Text that is already buffered has to go to the old target first, or it would end up in the
    // capture.
    std::fflush(stdout);
    FILE *sink = std::tmpfile();
    const int saved = dup(STDOUT_FILENO);
    dup2(fileno(sink), STDOUT_FILENO);
    fn();
    // Empties the buffer while descriptor 1 is still the temporary file. Flushed after the next
    // line, the text of fn would go to the real output and be missing from the result.
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::string text;
    // The duplicated descriptor shares its file offset with sink, so the writes of fn have left it
    // at the end.
    std::rewind(sink);
    for (int c; (c = std::fgetc(sink)) != EOF;)
        text.push_back(static_cast<char>(c));
    std::fclose(sink);
    return text;
}

// Counts the lines of text that start with prefix.
inline int linesStartingWith(const std::string &text, const std::string &prefix)
{
    int n = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        // For the text "ab\nb\nabc" and the prefix "ab" the lines start at 0, 3 and 5, and the
        // count is 2.
        if (text.compare(start, prefix.size(), prefix) == 0)
            ++n;
        start = end + 1;
    }
    return n;
}

} // namespace testsupport
