// Starting other programs without a shell.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

#include "support/FileTestTree.h"
#include "platform/Platform_Process.h"

namespace {

TEST(ProcessTest, SplitsLikeWindows)
{
    struct {
        const char* text;
        std::vector<std::string> args;
    } cases[] = {
        {"a b  c", {"a", "b", "c"}},
        {"\"a b\" c", {"a b", "c"}},
        {"\"\"", {""}},
        {"a\\\\b", {"a\\\\b"}},
        {"a\\\"b", {"a\"b"}},
        {"\"a\\\\\" b", {"a\\", "b"}},
        {"\"a\\\\\\\"b\"", {"a\\\"b"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"x\"y z\"w", {"xy zw"}},
        {"$HOME; rm -rf `x` | y", {"$HOME;", "rm", "-rf", "`x`", "|", "y"}},
        {"", {}},
        {"\t ", {}},
    };
    for (auto& c : cases) EXPECT_EQ(Process_SplitArguments(c.text), c.args) << c.text;
    EXPECT_TRUE(Process_SplitArguments(nullptr).empty());
}

// The child only ends once the pump has run: waiting must keep pumping.
std::string g_flag;
int g_pumps = 0;
void CreateFlagPump()
{
    if (g_pumps++ == 0) FileTestTree::Put(g_flag, "go");
}

TEST(ProcessTest, WaitKeepsPumping)
{
    FileTestTree t;
    g_flag = t.root + "/flag";
    g_pumps = 0;
    std::string prog = t.root + "/waiter.sh";
    FileTestTree::Put(prog, "#!/bin/sh\nwhile [ ! -f '" + g_flag + "' ]; do sleep 0.01; done\nexit 7\n");
    chmod(prog.c_str(), 0755);
    pid_t pid;
    ASSERT_TRUE(Process_Spawn({prog}, nullptr, &pid));
    EXPECT_EQ(Process_Wait(pid, CreateFlagPump), 7);
    EXPECT_GE(g_pumps, 1);
}

}  // namespace
