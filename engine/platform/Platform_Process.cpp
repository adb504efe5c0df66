#include "platform/Platform_Process.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

static_assert(sizeof(ProcessId) == sizeof(pid_t), "a process id holds a pid");

std::vector<std::string> Process_SplitArguments(const char* text)
{
    std::vector<std::string> args;
    if (!text) return args;
    std::string cur;
    bool inArg = false, inQuote = false;
    for (size_t i = 0; text[i];) {
        char c = text[i];
        if (!inQuote && (c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
            if (inArg) {
                args.push_back(cur);
                cur.clear();
                inArg = false;
            }
            ++i;
            continue;
        }
        inArg = true;
        if (c == '\\') {
            size_t n = 0;
            while (text[i + n] == '\\') ++n;
            if (text[i + n] == '"') {
                cur.append(n / 2, '\\');
                if (n % 2) {
                    cur += '"';
                    i += n + 1;
                } else {
                    i += n;  // the quote is handled next
                }
            } else {
                cur.append(n, '\\');
                i += n;
            }
        } else if (c == '"') {
            if (inQuote && text[i + 1] == '"') {
                cur += '"';
                i += 2;
            } else {
                inQuote = !inQuote;
                ++i;
            }
        } else {
            cur += c;
            ++i;
        }
    }
    if (inArg) args.push_back(cur);
    return args;
}

bool Process_IsExecutableFile(const std::string& p)
{
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(p.c_str(), X_OK) == 0;
}

std::string Process_FindProgram(const char* name)
{
    if (!name || !name[0]) return std::string();
    if (strchr(name, '/')) return Process_IsExecutableFile(name) ? std::string(name) : std::string();
    const char* path = getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        // An empty entry stands for the current folder.
        std::string candidate = end > start ? dirs.substr(start, end - start) : std::string(1, '.');
        candidate += '/';
        candidate += name;
        if (Process_IsExecutableFile(candidate)) return candidate;
        start = end + 1;
    }
    return std::string();
}

bool Process_Spawn(const std::vector<std::string>& argv, const char* folder, ProcessId* pid, int* stdoutFd)
{
    if (argv.empty() || argv[0].empty()) return false;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeFds[2] = {-1, -1};
    if (stdoutFd) {
        if (pipe2(pipeFds, O_CLOEXEC) != 0) {
            posix_spawn_file_actions_destroy(&actions);
            return false;
        }
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    }
    if (folder && folder[0]) posix_spawn_file_actions_addchdir_np(&actions, folder);
    pid_t child = 0;
    int rc = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (stdoutFd) close(pipeFds[1]);
    if (rc != 0) {
        if (stdoutFd) close(pipeFds[0]);
        return false;
    }
    if (stdoutFd) *stdoutFd = pipeFds[0];
    if (pid) *pid = child;
    return true;
}

static int ExitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

int Process_Wait(ProcessId pid, void (*pump)())
{
    int status = 0;
    if (!pump) {
        while (waitpid(pid, &status, 0) < 0)
            if (errno != EINTR) return -1;
        return ExitCodeOf(status);
    }
    for (;;) {
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return ExitCodeOf(status);
        if (r < 0 && errno != EINTR) return -1;
        pump();
        usleep(50 * 1000);
    }
}

bool Process_Poll(ProcessId pid, int fd, std::string& output, int* exitCode)
{
    const auto drain = [&] {
        if (fd < 0) return;
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        char buffer[4096];
        for (;;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n > 0) {
                output.append(buffer, size_t(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            break;
        }
    };
    drain();
    int status = 0;
    pid_t r;
    do {
        r = waitpid(pid, &status, WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == 0) return false;
    // Ended: what it left in the pipe is read; a program it started and left
    // holding the pipe cannot make this wait.
    drain();
    if (fd >= 0) close(fd);
    *exitCode = r == pid ? ExitCodeOf(status) : -1;
    return true;
}

void Process_Detach(ProcessId pid)
{
    std::thread([pid] {
        int status;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    }).detach();
}

bool Process_RunCapture(const std::vector<std::string>& argv, std::string& output, int* exitCode)
{
    output.clear();
    ProcessId pid;
    int fd = -1;
    if (!Process_Spawn(argv, nullptr, &pid, &fd)) return false;
    char buf[4096];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0) output.append(buf, size_t(n));
        else if (n == 0 || errno != EINTR) break;
    }
    close(fd);
    int code = Process_Wait(pid);
    if (exitCode) *exitCode = code;
    return true;
}
