#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "runtime/Args.h"
#include "runtime/Script_Frame.h"
#include "shell/Runner_Crash.h"

namespace {
// Runs fn in a child whose stdout is captured; returns the exit status and
// what it printed.
std::pair<int, std::string> InChild(void (*fn)())
{
    int fds[2];
    if (pipe(fds) != 0) return {-1, ""};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        fn();
        _exit(0);
    }
    close(fds[1]);
    std::string out;
    char buf[512];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1000 - WTERMSIG(status), out};
}

void FaultInBuiltin()
{
    Runner_InstallHeadlessCrashHandlers();
    ScriptFrameScope outer("lxs_Script_scr_outer");
    outer.SetLine(4);
    ScriptFrameScope inner("lxs_Object_obj_hero_Step_0");
    inner.SetLine(11);
    Builtin_SetCurrent("buffer_peek");
    raise(SIGSEGV);
}

void FaultOutsideBuiltins()
{
    Runner_InstallHeadlessCrashHandlers();
    raise(SIGFPE);
}

// Wild writes can leave the script call stack pointing at garbage: the
// report then faults itself while naming the frames.
void FaultWithDamagedCallStack()
{
    Runner_InstallHeadlessCrashHandlers();
    ScriptFrameScope damaged(reinterpret_cast<const char*>(uintptr_t(16)));
    alarm(5);  // the test's own bound: a child still running is a failure
    raise(SIGSEGV);
}

// Standard output is a pipe that nobody reads and that is already full, as
// when the reader waits for the process to end before reading.
void FaultWithStdoutNobodyReads()
{
    Runner_InstallHeadlessCrashHandlers();
    int fds[2];
    if (pipe(fds) != 0) _exit(90);
    dup2(fds[1], STDOUT_FILENO);
    fcntl(STDOUT_FILENO, F_SETFL, fcntl(STDOUT_FILENO, F_GETFL) | O_NONBLOCK);
    static const char block[4096] = {};
    while (write(STDOUT_FILENO, block, sizeof block) > 0) {
    }
    fcntl(STDOUT_FILENO, F_SETFL, fcntl(STDOUT_FILENO, F_GETFL) & ~O_NONBLOCK);
    alarm(5);
    raise(SIGSEGV);
}
}  // namespace

TEST(HeadlessCrash, FaultIsReportedAndExitsWithOne)
{
    auto [code, out] = InChild(FaultInBuiltin);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(out.rfind("\nException detected during headless!\nLXS stack frame is!\n", 0), 0u) << out;
    EXPECT_NE(out.find("LXS stack frame is!\nlxs_Object_obj_hero_Step_0:12\nlxs_Script_scr_outer:5\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Failing function is\nbuffer_peek\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Exception happened code=c0000005 address=0x"), std::string::npos) << out;
}

TEST(HeadlessCrash, NoFailingFunctionLineOutsideBuiltins)
{
    auto [code, out] = InChild(FaultOutsideBuiltins);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(out.find("Failing function is"), std::string::npos) << out;
    EXPECT_NE(out.find("Exception happened code="), std::string::npos) << out;
}

// However the report goes, the process ends with code 1: neither a fault in
// the report nor an output that blocks keeps it running.
TEST(HeadlessCrash, EveryFaultEndsWithOneWhateverTheReportMeets)
{
    struct Case {
        const char* name;
        void (*fn)();
    };
    for (const Case& c : {Case{"damaged call stack", FaultWithDamagedCallStack},
                          Case{"stdout nobody reads", FaultWithStdoutNobodyReads}}) {
        auto [code, out] = InChild(c.fn);
        EXPECT_EQ(code, 1) << c.name << "\n" << out;
    }
}
