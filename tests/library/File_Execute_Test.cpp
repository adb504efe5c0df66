// Starting programs and opening documents for the scripts.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "support/FileTestTree.h"
#include "library/file/File_Execute.h"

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

TEST(FileExecuteTest, ExecuteProgramPassesArgumentsWithoutShell)
{
    FileTestTree t;
    std::string out = t.root + "/args.txt";
    std::string prog = MakeRecorder(t.root, "rec.sh", out);
    std::filesystem::create_directories(t.root + "/work dir");
    ASSERT_TRUE(File_ExecuteProgram(prog.c_str(), "\"two words\" $HOME ;x \"q\\\"q\"", (t.root + "/work dir").c_str(), true));
    // With wait the program has ended when the call returns.
    EXPECT_EQ(FileTestTree::Get(out), t.root + "/work dir\ntwo words\n$HOME\n;x\nq\"q\n");

    EXPECT_FALSE(File_ExecuteProgram(nullptr, "", nullptr, true));
    EXPECT_FALSE(File_ExecuteProgram((t.root + "/missing").c_str(), "", nullptr, true));

    // Without wait it still runs, in the current folder by default.
    std::filesystem::remove(out);
    ASSERT_TRUE(File_ExecuteProgram(prog.c_str(), nullptr, nullptr, false));
    EXPECT_EQ(WaitForFile(out), t.home + "\n");
}

TEST(FileExecuteTest, ShellExecuteOpensWithXdgOpen)
{
    FileTestTree t;
    std::string bin = t.root + "/bin";
    std::string out = t.root + "/open.txt";
    MakeRecorder(bin, "xdg-open", out);
    std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (bin + ":" + oldPath).c_str(), 1);

    // An address is one argument, whatever it holds.
    ASSERT_TRUE(File_ShellExecute("https://example.com/a b?x=1&y=$(id)", "ignored", nullptr));
    EXPECT_EQ(WaitForFile(out), t.home + "\nhttps://example.com/a b?x=1&y=$(id)\n");

    // A document is opened by its full native name.
    FileTestTree::Put(t.save + "Readme.TXT", "r");
    std::filesystem::remove(out);
    ASSERT_TRUE(File_ShellExecute((t.save + "readme.txt").c_str(), nullptr, nullptr));
    EXPECT_EQ(WaitForFile(out), t.home + "\n" + t.save + "Readme.TXT\n");

    // An executable file is started with the parameters.
    std::string out2 = t.root + "/run.txt";
    std::string prog = MakeRecorder(t.root, "tool.sh", out2);
    ASSERT_TRUE(File_ShellExecute(prog.c_str(), "-x \"a b\"", t.root.c_str()));
    EXPECT_EQ(WaitForFile(out2), t.root + "\n-x\na b\n");

    EXPECT_FALSE(File_ShellExecute((t.root + "/nothing.doc").c_str(), nullptr, nullptr));
    EXPECT_FALSE(File_ShellExecute("", nullptr, nullptr));

    // Without xdg-open documents and addresses cannot be opened.
    setenv("PATH", "/nonexistent", 1);
    EXPECT_FALSE(File_ShellExecute("https://example.com", nullptr, nullptr));
    setenv("PATH", oldPath.c_str(), 1);
}

}  // namespace
