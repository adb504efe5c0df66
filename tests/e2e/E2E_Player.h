#pragma once
// Runs a shell command line that starts the built program and collects what
// it prints and how it exits.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace e2e {

struct PlayerRun {
    int exitCode = -1;
    std::string out;   // stdout and stderr together
    bool ended = true;  // false: still running at the deadline, killed
    long maxRssKb = 0;  // peak resident memory (RunWithin only)
};

inline std::string Quote(const std::string& s) { return "'" + s + "'"; }

inline PlayerRun RunCommand(const std::string& cmd)
{
    PlayerRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The command (stdout and stderr together) in a process group of its own,
// killed with everything it started when it has not ended after `seconds`.
// The command should `exec` the program last so that the peak memory is the
// program's own.
inline PlayerRun RunWithin(const std::string& cmd, double seconds)
{
    PlayerRun r;
    int fds[2];
    if (pipe(fds) != 0) return r;
    const pid_t pid = fork();
    if (pid < 0) return r;
    if (pid == 0) {
        setpgid(0, 0);
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    auto left = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    };
    int status = 0;
    rusage usage{};
    bool reaped = false;
    char buf[4096];
    for (;;) {
        if (!reaped && wait4(pid, &status, WNOHANG, &usage) == pid) reaped = true;
        pollfd p{fds[0], POLLIN, 0};
        const long ms = left();
        if (ms <= 0) break;
        if (poll(&p, 1, ms < 50 ? int(ms) : 50) > 0) {
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n > 0) {
                r.out.append(buf, size_t(n));
                continue;
            }
            if (reaped) break;  // output closed and the program ended
        } else if (reaped) {
            break;
        }
    }
    if (!reaped) {
        r.ended = false;
        kill(-pid, SIGKILL);
        wait4(pid, &status, 0, &usage);
    }
    close(fds[0]);
    r.exitCode = r.ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.maxRssKb = usage.ru_maxrss;
    return r;
}

}  // namespace e2e
