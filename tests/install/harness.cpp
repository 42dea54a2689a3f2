/*
 * Runs programs for the install tests and hands back their exit status and output, and reads sound
 * files into memory for comparison. Shell commands write into capture files that are read back and
 * deleted, while terminal runs fork a child onto a pseudo-terminal and collect what it prints.
 * Both routes turn the wait status into an exit code through the same helper. The test directories
 * and the capture files sit side by side below INSTALL_TEST_SCRATCH.
 */
#include "harness.h"

#include <sndfile.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace installtest {

fs::path freshDirectory(const std::string &name)
{
    fs::path directory = fs::path(INSTALL_TEST_SCRATCH) / name;
    // Clears what an earlier run left under this name. Two tests that share a name would therefore
    // delete each other's files.
    fs::remove_all(directory);
    fs::create_directories(directory);
    return directory;
}

std::set<std::string> entries(const fs::path &directory)
{
    // Bare names of one level, hidden files included, so a test can compare the whole set and
    // notice a leftover temporary.
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

std::string quoted(const std::string &text)
{
    // Inside single quotes sh treats only the quote itself as special, so each one closes the
    // word, adds an escaped quote and reopens it: it's becomes 'it'\''s'. Empty text becomes '',
    // still one word.
    std::string result = "'";
    for (char c : text) {
        if (c == '\'')
            result += "'\\''";
        else
            result += c;
    }
    return result + "'";
}

static std::string contents(const fs::path &path)
{
    // A file that cannot be opened gives an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

static int exitStatus(int waitStatus)
{
    // The -1 of a failed system or waitpid call is ruled out before the macros look at the value.
    // A process ended by a signal also gives -1.
    return waitStatus != -1 && WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
}

// A new empty file below the scratch directory, for a captured output.
static fs::path captureFile()
{
    fs::create_directories(INSTALL_TEST_SCRATCH);
    std::string pattern = (fs::path(INSTALL_TEST_SCRATCH) / "capture-XXXXXX").string();
    // mkstemp writes the chosen name over the X's in pattern, so the string returned below is the
    // real path. The descriptor is closed at once because the shell reopens the file by name.
    int fd = mkstemp(pattern.data());
    if (fd >= 0)
        close(fd);
    return pattern;
}

Outcome runShell(const fs::path &directory, const std::string &command)
{
    // The captured outputs live outside the directory, whose entries the
    // tests compare.
    const fs::path out = captureFile();
    const fs::path err = captureFile();
    // The braces make the redirections cover the whole command, so both halves of "a && b" are
    // captured. They are opened after the cd, so a relative scratch path would resolve from
    // directory. If the cd fails, the command does not run and the status is non-zero.
    std::string line = "cd " + quoted(directory.string()) + " && { " + command + "; } >" +
                       quoted(out.string()) + " 2>" + quoted(err.string());
    Outcome outcome;
    outcome.status = exitStatus(std::system(line.c_str()));
    outcome.out = contents(out);
    outcome.err = contents(err);
    fs::remove(out);
    fs::remove(err);
    return outcome;
}

Outcome runOnTerminal(const fs::path &directory, const std::vector<std::string> &argv)
{
    // These pointers borrow from argv's strings, and execv needs the null entry at the end. The
    // list is built before the fork, so the child has nothing to allocate.
    std::vector<char *> args;
    for (const std::string &arg : argv)
        args.push_back(const_cast<char *>(arg.c_str()));
    args.push_back(nullptr);

    Outcome outcome;
    int terminal = -1;
    pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child < 0)
        return outcome;
    if (child == 0) {
        // There is no PATH search, so argv[0] must be a path, and a relative one resolves after
        // the chdir. execv returns only on failure.
        if (chdir(directory.c_str()) == 0)
            execv(args[0], args.data());
        // _exit skips the exit handlers and stdio buffers copied from the test process, which
        // would otherwise run or print twice.
        _exit(127);
    }
    char buffer[4096];
    for (;;) {
        // The output is drained before waitpid, since a child blocked on a full terminal buffer
        // would never exit.
        ssize_t got = read(terminal, buffer, sizeof buffer);
        if (got > 0)
            outcome.out.append(buffer, static_cast<size_t>(got));
        else if (got < 0 && errno == EINTR)
            continue;
        else
            break;   // EIO once the child has closed the terminal
    }
    close(terminal);
    int status = 0;
    outcome.status = exitStatus(waitpid(child, &status, 0) == child ? status : -1);
    return outcome;
}

std::optional<Sound> readSound(const fs::path &path)
{
    // libsndfile wants the format field zero when opening a file for reading, hence the empty
    // braces.
    SF_INFO info{};
    SNDFILE *file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return std::nullopt;
    Sound sound;
    sound.format = info.format;
    sound.channels = info.channels;
    sound.rate = info.samplerate;
    // One value per channel and frame: 100 stereo frames need 200 doubles.
    sound.samples.resize(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    sf_count_t got = sf_read_double(file, sound.samples.data(),
                                    static_cast<sf_count_t>(sound.samples.size()));
    sf_close(file);
    // sf_read_double counts single values, like the vector's size. A short read gives nothing
    // rather than a sound padded with zeros.
    if (got != static_cast<sf_count_t>(sound.samples.size()))
        return std::nullopt;
    return sound;
}

}  // namespace installtest
