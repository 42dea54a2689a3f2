// harness.h - running programs and reading sound files for the tests of the
// installed tree.
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace installtest {

// A fresh, empty directory for one test, below the build tree.
std::filesystem::path freshDirectory(const std::string &name);

// The names of the entries of a directory.
std::set<std::string> entries(const std::filesystem::path &directory);

// Quotes text as one word for sh.
std::string quoted(const std::string &text);

struct Outcome {
    int status = -1;     // exit status; -1 when the process did not exit
    std::string out;     // standard output
    std::string err;     // standard error
};

// Runs command with sh -c in directory, capturing both outputs.
Outcome runShell(const std::filesystem::path &directory, const std::string &command);

// Runs argv with standard input, output and error on a new terminal;
// out holds what the terminal received from both outputs.
Outcome runOnTerminal(const std::filesystem::path &directory,
                      const std::vector<std::string> &argv);

struct Sound {
    int format = 0;      // libsndfile's major and minor format code
    int channels = 0;
    int rate = 0;
    std::vector<double> samples;   // full scale is +-1
};

// The sound file at path as libsndfile reads it, or nothing.
std::optional<Sound> readSound(const std::filesystem::path &path);

}  // namespace installtest
