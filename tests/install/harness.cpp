/*
 * Starts programs through sh, by fork and execv, or on a pseudo-terminal, and collects their
 * outcome as exit status and text; sound files are decoded with libsndfile. The shell path builds
 * one command line from quoted pieces, sends its outputs to capture files below the scratch
 * directory, reads them back and deletes them. The two sound readers yield nothing unless the
 * whole announced length could be read.
 */
#include "harness.h"

#include <sndfile.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace installtest {

fs::path freshDirectory(const std::string &name)
{
    fs::path directory = fs::path(INSTALL_TEST_SCRATCH) / name;
    // Removed first, so that entries left by an earlier run cannot show up in the test; a missing
    // directory is no error here.
    fs::remove_all(directory);
    fs::create_directories(directory);
    return directory;
}

std::string testName()
{
    // Null outside a running test, so this may be called only from within one.
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Parameterized tests have slashes in their names: "All/Suite.Case/0" becomes
    // "All_Suite.Case_0", one path component.
    for (char &c : name)
        if (c == '/')
            c = '_';
    return name;
}

bool hasProgram(const std::string &name)
{
    std::string line = "command -v " + quoted(name) + " >/dev/null 2>&1";
    return std::system(line.c_str()) == 0;
}

std::set<std::string> entries(const fs::path &directory)
{
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

std::string quoted(const std::string &text)
{
    // A single quote cannot stand inside single quotes, so each one closes the word, adds an
    // escaped quote and reopens it: it's becomes 'it'\''s'.
    std::string result = "'";
    for (char c : text) {
        if (c == '\'')
            result += "'\\''";
        else
            result += c;
    }
    return result + "'";
}

std::string fileText(const fs::path &path)
{
    // A file that cannot be opened gives an empty string, like an empty file.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

static int exitStatus(int waitStatus)
{
    return waitStatus != -1 && WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
}

// A new empty file below the scratch directory, for a captured output.
static fs::path captureFile()
{
    fs::create_directories(INSTALL_TEST_SCRATCH);
    std::string pattern = (fs::path(INSTALL_TEST_SCRATCH) / "capture-XXXXXX").string();
    // mkstemp replaces the X's in pattern itself and creates the file, so concurrent tests get
    // different names.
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
    // The braces make the redirections cover the whole of command, not just its last part. The
    // shell opens the capture files after cd, so their paths must be absolute. As "; }" follows
    // it, command must not end in ; or &.
    std::string line = "cd " + quoted(directory.string()) + " && { " + command + "; } >" +
                       quoted(out.string()) + " 2>" + quoted(err.string());
    Outcome outcome;
    outcome.status = exitStatus(std::system(line.c_str()));
    outcome.out = fileText(out);
    outcome.err = fileText(err);
    fs::remove(out);
    fs::remove(err);
    return outcome;
}

Outcome runPipeline(const fs::path &directory, const std::string &command)
{
    return runShell(directory, "bash -o pipefail -c " + quoted(command));
}

pid_t startProgram(const fs::path &directory, const std::vector<std::string> &argv,
                   const fs::path &input, const fs::path &out, const fs::path &err)
{
    // Built before the fork, as the child of a threaded process should not allocate memory. The
    // pointers lead into argv's strings.
    std::vector<char *> args;
    for (const std::string &arg : argv)
        args.push_back(const_cast<char *>(arg.c_str()));
    args.push_back(nullptr);

    pid_t child = fork();
    if (child != 0)
        return child;
    // As a shell in the foreground starts it, whatever the test runner left.
    sigset_t none;
    // A blocked signal mask and ignored signals survive execv, so both are reset here.
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
        std::signal(signal, SIG_DFL);
    // Opened before chdir, so relative file paths count from the caller's directory, whereas a
    // relative args[0] counts from the new one.
    const int in = open(input.c_str(), O_RDONLY);
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || o < 0 || e < 0 || dup2(in, 0) < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0 ||
        chdir(directory.c_str()) != 0)
        _exit(127);
    execv(args[0], args.data());
    // _exit skips the exit handlers and stdio buffers copied from the parent.
    _exit(127);
}

Outcome runOnTerminal(const fs::path &directory, const std::vector<std::string> &argv)
{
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
        if (chdir(directory.c_str()) == 0)
            execv(args[0], args.data());
        _exit(127);
    }
    char buffer[4096];
    for (;;) {
        // Read to the end before waiting: a child with more output than the terminal buffers would
        // block, and waitpid would never return.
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
    SF_INFO info{};
    SNDFILE *file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return std::nullopt;
    Sound sound;
    sound.format = info.format;
    sound.channels = info.channels;
    sound.rate = info.samplerate;
    // Samples are interleaved: 100 frames of 2 channels make 200 items.
    sound.samples.resize(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    sf_count_t got = sf_read_double(file, sound.samples.data(),
                                    static_cast<sf_count_t>(sound.samples.size()));
    sf_close(file);
    if (got != static_cast<sf_count_t>(sound.samples.size()))
        return std::nullopt;
    return sound;
}

std::optional<RawSound> readRawSound(const fs::path &path)
{
    SF_INFO info{};
    SNDFILE *file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return std::nullopt;
    RawSound sound;
    sound.format = info.format;
    sound.channels = info.channels;
    sound.rate = info.samplerate;
    sound.frames = info.frames;
    const auto items = static_cast<sf_count_t>(info.frames * info.channels);
    sf_count_t got;
    // The subtype alone decides which vector is filled; the other stays empty. Through
    // sf_read_int, a 16-bit sample 0x1234 arrives as 0x12340000.
    if ((info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT) {
        sound.floats.resize(static_cast<size_t>(items));
        got = sf_read_float(file, sound.floats.data(), items);
    } else {
        sound.ints.resize(static_cast<size_t>(items));
        got = sf_read_int(file, sound.ints.data(), items);
    }
    sf_close(file);
    if (got != items)
        return std::nullopt;
    return sound;
}

}  // namespace installtest
