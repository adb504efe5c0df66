#pragma once
// Runs a shell command line that starts the built program and collects what
// it prints and how it exits.
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace e2e {

struct PlayerRun {
    int exitCode = -1;
    std::string out;  // stdout and stderr together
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

}  // namespace e2e
