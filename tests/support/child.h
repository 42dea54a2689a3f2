// child.h - test helpers for cases that may crash, hang or change the
// process: each runs in a forked child.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace child {

// What a child found wrong, one line per broken expectation.
class Failures {
public:
    void check(bool ok, const std::string &what)
    {
        if (!ok)
            text_ += what + "\n";
    }
    const std::string &text() const { return text_; }

private:
    std::string text_;
};

#define CHILD_CHECK(f, cond) (f).check((cond), std::string(#cond) + " (line " + std::to_string(__LINE__) + ")")

// A body running in a forked child while the test goes on. The child
// passes when it ends normally with no failure; a signal, a stop, a
// sanitizer's exit or a failure fails the test. wait() collects it, or the
// destructor does. The child never blocks on its report, which the pipe
// holds up to its size (64 KiB), so that wait() can learn whether the child
// stopped before reading: a stopped child would never close the pipe.
class Background {
public:
    explicit Background(const std::function<void(Failures &)> &body)
    {
        int channel[2];
        if (pipe(channel) != 0) {
            start_ = std::string("pipe: ") + std::strerror(errno);
            return;
        }
        std::fflush(stdout);
        std::fflush(stderr);
        pid_ = fork();
        if (pid_ < 0) {
            start_ = std::string("fork: ") + std::strerror(errno);
            close(channel[0]);
            close(channel[1]);
            return;
        }
        if (pid_ == 0) {
            close(channel[0]);
            Failures f;
            body(f);
            const std::string &t = f.text();
            fcntl(channel[1], F_SETFL, O_NONBLOCK);
            size_t done = 0;
            while (done < t.size()) {
                const ssize_t n = write(channel[1], t.data() + done, t.size() - done);
                if (n <= 0)
                    break;
                done += static_cast<size_t>(n);
            }
            _exit(t.empty() ? 0 : 1);
        }
        close(channel[1]);
        report_ = channel[0];
    }
    Background(const Background &) = delete;
    Background &operator=(const Background &) = delete;
    ~Background() { wait(); }

    pid_t pid() const { return pid_; }

    ::testing::AssertionResult wait()
    {
        if (pid_ <= 0)
            return start_.empty() ? ::testing::AssertionSuccess()
                                  : ::testing::AssertionFailure() << start_;
        int status = 0;
        while (waitpid(pid_, &status, WUNTRACED) < 0 && errno == EINTR) {
        }
        const bool stopped = WIFSTOPPED(status);
        if (stopped) {
            kill(pid_, SIGKILL);
            while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        pid_ = 0;
        std::string report;
        char buf[512];
        ssize_t n;
        while ((n = read(report_, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0)
                report.append(buf, static_cast<size_t>(n));
        close(report_);
        if (stopped)
            return ::testing::AssertionFailure()
                   << "child stopped by signal " << WSTOPSIG(status) << " ("
                   << strsignal(WSTOPSIG(status)) << ")\n" << report;
        if (WIFSIGNALED(status))
            return ::testing::AssertionFailure()
                   << "child ended by signal " << WTERMSIG(status) << " ("
                   << strsignal(WTERMSIG(status)) << ")\n" << report;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return ::testing::AssertionFailure() << "child exit status " << WEXITSTATUS(status)
                                                 << "\n" << report;
        return ::testing::AssertionSuccess();
    }

private:
    pid_t pid_ = 0;
    int report_ = -1;
    std::string start_;    // why the child could not be started
};

// Runs body in a forked child and waits for it.
inline ::testing::AssertionResult inChild(const std::function<void(Failures &)> &body)
{
    return Background(body).wait();
}

inline bool isOneErrorLine(const std::string &s)
{
    return s.rfind("*ERROR*: ", 0) == 0 && s.find('\n') == s.size() - 1;
}

} // namespace child
