#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "library/FileTestTree.h"
#include "platform/Platform_Process.h"
#include "runtime/MemoryManager.h"
#include "shell/OS_Process.h"

namespace {

// A script that writes its current folder and each argument on a line.
std::string MakeRecorder(const std::string& dir, const std::string& name, const std::string& out)
{
    std::string path = dir + "/" + name;
    FileTestTree::Put(path, "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" + out +
                                ".tmp'\nmv '" + out + ".tmp' '" + out + "'\n");
    chmod(path.c_str(), 0755);
    return path;
}

// Programs started without waiting finish on their own time: wait for the
// file they write (bounded, the test does not depend on how long it takes).
std::string WaitForFile(const std::string& path)
{
    for (int i = 0; i < 1000 && !FileTestTree::Exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return FileTestTree::Get(path);
}

TEST(OSProcessTest, SplitsLikeWindows)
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

TEST(OSProcessTest, ExecuteProgramPassesArgumentsWithoutShell)
{
    FileTestTree t;
    std::string out = t.root + "/args.txt";
    std::string prog = MakeRecorder(t.root, "rec.sh", out);
    std::filesystem::create_directories(t.root + "/work dir");
    ASSERT_TRUE(OS_ExecuteProgram(prog.c_str(), "\"two words\" $HOME ;x \"q\\\"q\"", (t.root + "/work dir").c_str(), true));
    // With wait the program has ended when the call returns.
    EXPECT_EQ(FileTestTree::Get(out), t.root + "/work dir\ntwo words\n$HOME\n;x\nq\"q\n");

    EXPECT_FALSE(OS_ExecuteProgram(nullptr, "", nullptr, true));
    EXPECT_FALSE(OS_ExecuteProgram((t.root + "/missing").c_str(), "", nullptr, true));

    // Without wait it still runs, in the current folder by default.
    std::filesystem::remove(out);
    ASSERT_TRUE(OS_ExecuteProgram(prog.c_str(), nullptr, nullptr, false));
    EXPECT_EQ(WaitForFile(out), t.home + "\n");
}

// The child only ends once the pump has run: waiting must keep pumping.
std::string g_flag;
int g_pumps = 0;
void CreateFlagPump()
{
    if (g_pumps++ == 0) FileTestTree::Put(g_flag, "go");
}

TEST(OSProcessTest, WaitKeepsPumping)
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

TEST(OSProcessTest, ShellExecuteOpensWithXdgOpen)
{
    FileTestTree t;
    std::string bin = t.root + "/bin";
    std::string out = t.root + "/open.txt";
    MakeRecorder(bin, "xdg-open", out);
    std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (bin + ":" + oldPath).c_str(), 1);

    // An address is one argument, whatever it holds.
    ASSERT_TRUE(Shell_Execute("https://example.com/a b?x=1&y=$(id)", "ignored", nullptr));
    EXPECT_EQ(WaitForFile(out), t.home + "\nhttps://example.com/a b?x=1&y=$(id)\n");

    // A document is opened by its full native name.
    FileTestTree::Put(t.save + "Readme.TXT", "r");
    std::filesystem::remove(out);
    ASSERT_TRUE(Shell_Execute((t.save + "readme.txt").c_str(), nullptr, nullptr));
    EXPECT_EQ(WaitForFile(out), t.home + "\n" + t.save + "Readme.TXT\n");

    // An executable file is started with the parameters.
    std::string out2 = t.root + "/run.txt";
    std::string prog = MakeRecorder(t.root, "tool.sh", out2);
    ASSERT_TRUE(Shell_Execute(prog.c_str(), "-x \"a b\"", t.root.c_str()));
    EXPECT_EQ(WaitForFile(out2), t.root + "\n-x\na b\n");

    EXPECT_FALSE(Shell_Execute((t.root + "/nothing.doc").c_str(), nullptr, nullptr));
    EXPECT_FALSE(Shell_Execute("", nullptr, nullptr));

    // Without xdg-open documents and addresses cannot be opened.
    setenv("PATH", "/nonexistent", 1);
    EXPECT_FALSE(Shell_Execute("https://example.com", nullptr, nullptr));
    setenv("PATH", oldPath.c_str(), 1);
}

TEST(OSProcessTest, TempDirectory)
{
    const char* old = getenv("TMPDIR");
    std::string saved = old ? old : "";
    setenv("TMPDIR", "/var/tmp", 1);
    EXPECT_STREQ(OS_InitTempDirectory(), "/var/tmp");
    char* copy = OS_GetTempDirectory();
    EXPECT_STREQ(copy, "/var/tmp");
    LX_FREE(copy);
    unsetenv("TMPDIR");
    EXPECT_STREQ(OS_InitTempDirectory(), "/tmp");
    if (old) setenv("TMPDIR", saved.c_str(), 1);
}

}  // namespace
