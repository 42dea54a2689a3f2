// harness.h - running programs and reading sound files for the tests of the
// installed tree.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <sys/types.h>

namespace installtest {

// A fresh, empty directory for one test, below the build tree.
std::filesystem::path freshDirectory(const std::string &name);

// The running test's suite and name, as one word for a directory.
std::string testName();

// Whether sh finds the program.
bool hasProgram(const std::string &name);

// The whole contents of a file.
std::string fileText(const std::filesystem::path &path);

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

// Runs command with bash -o pipefail, so that a pipeline fails when any of
// its programs does.
Outcome runPipeline(const std::filesystem::path &directory, const std::string &command);

// Starts argv in directory with standard input from the file input, output
// and error into the files out and err, the signals at their defaults;
// returns its process id, or -1.
pid_t startProgram(const std::filesystem::path &directory, const std::vector<std::string> &argv,
                   const std::filesystem::path &input, const std::filesystem::path &out,
                   const std::filesystem::path &err);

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

// The samples of a sound file as its format holds them.
struct RawSound {
    int format = 0;      // libsndfile's major and minor format code
    int channels = 0;
    int rate = 0;
    int64_t frames = 0;
    std::vector<int32_t> ints;   // integer formats: libsndfile's 32-bit integers,
                                 // the sample at the top, 8-bit ones centred on 0
    std::vector<float> floats;   // float formats: the samples as stored
};

std::optional<RawSound> readRawSound(const std::filesystem::path &path);

}  // namespace installtest
