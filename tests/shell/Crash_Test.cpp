#include <gtest/gtest.h>

#include <csignal>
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
