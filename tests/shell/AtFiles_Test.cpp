#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/Runner_AtFiles.h"

namespace fs = std::filesystem;

namespace {
struct AtFilesTest : ::testing::Test {
    fs::path dir, outside, old;
    void SetUp() override
    {
        old = fs::current_path();
        char tmpl[] = "/tmp/lx_atfiles_XXXXXX";
        dir = mkdtemp(tmpl);
        char tmpl2[] = "/tmp/lx_outside_XXXXXX";
        outside = mkdtemp(tmpl2);
        fs::current_path(dir);
    }
    void TearDown() override
    {
        fs::current_path(old);
        fs::remove_all(dir);
        fs::remove_all(outside);
    }
    static void Touch(const fs::path& p, const char* text = "x") { std::ofstream(p) << text; }
};
}  // namespace

TEST_F(AtFilesTest, NamesBecomeFolders)
{
    Touch("A@B@C.txt", "payload");
    Touch("plain.txt");
    Touch("X@Y");
    Runner_MoveAtFiles();
    EXPECT_TRUE(fs::is_regular_file("A/B/C.txt"));
    EXPECT_FALSE(fs::exists("A@B@C.txt"));
    std::ifstream in("A/B/C.txt");
    std::string s;
    in >> s;
    EXPECT_EQ(s, "payload");
    EXPECT_TRUE(fs::is_regular_file("X/Y"));
    EXPECT_TRUE(fs::is_regular_file("plain.txt"));
}

TEST_F(AtFilesTest, ReadOnlyHiddenAndFoldersStay)
{
    Touch("ro@file");
    chmod("ro@file", 0444);
    Touch(".hid@file");
    fs::create_directory("dir@name");
    Runner_MoveAtFiles();
    EXPECT_TRUE(fs::exists("ro@file"));
    EXPECT_TRUE(fs::exists(".hid@file"));
    EXPECT_TRUE(fs::is_directory("dir@name"));
    EXPECT_FALSE(fs::exists("ro"));
}

TEST_F(AtFilesTest, NamesThatWouldLeaveTheFolderStay)
{
    const char* names[] = {"..@x", "@tmp@x", "a@@b", "a@", "a@.@b", "a@..@..@b"};
    for (const char* n : names) Touch(n);
    Runner_MoveAtFiles();
    for (const char* n : names) EXPECT_TRUE(fs::exists(n)) << n;
    EXPECT_FALSE(Runner_MoveAtFile("..@x"));
}

TEST_F(AtFilesTest, SymbolicLinkedFolderIsNotFollowed)
{
    fs::create_directory_symlink(outside, "L");
    Touch("L@evil");
    Runner_MoveAtFiles();
    EXPECT_TRUE(fs::exists("L@evil"));
    EXPECT_FALSE(fs::exists(outside / "evil"));
}

TEST_F(AtFilesTest, ExistingTargetIsNotReplaced)
{
    fs::create_directory("K");
    Touch("K/f", "old");
    Touch("K@f", "new");
    Runner_MoveAtFiles();
    std::ifstream in("K/f");
    std::string s;
    in >> s;
    EXPECT_EQ(s, "old");
    EXPECT_TRUE(fs::exists("K@f"));
}
