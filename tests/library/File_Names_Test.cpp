// File names: the path rules, the resolver against the game folder and the
// save area, folder tests and changes, and name parts.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "support/FileTestTree.h"
#include "library/file/File_Names.h"
#include "platform/Platform_Files.h"
#include "runtime/MemoryManager.h"

namespace {

std::string Take(char* text)
{
    std::string s = text ? text : "<null>";
    LX_FREE(text);
    return s;
}

TEST(FileNamesTest, NameParts)
{
    struct {
        const char* path;
        const char* dir;
        const char* file;
        const char* ext;
        const char* drive;
    } cases[] = {
        {"a.b.c", "", "a.b.c", ".c", ""},
        {"abc", "", "abc", "", ""},
        {"\\x", "", "x", "", ""},
        {"a/b\\c", "a/b", "c", "", ""},
        {"C:\\Games\\data.win", "C:\\Games", "data.win", ".win", "C:"},
        {"/home/u/f.txt", "/home/u", "f.txt", ".txt", ""},
        {"dir/", "dir", "", "", ""},
    };
    for (auto& c : cases) {
        EXPECT_EQ(Take(Path_GetDirectory(c.path)), c.dir) << c.path;
        EXPECT_EQ(Take(Path_GetFileName(c.path)), c.file) << c.path;
        EXPECT_EQ(Take(Path_GetExtension(c.path)), c.ext) << c.path;
        EXPECT_EQ(Take(Path_GetDrive(c.path)), c.drive) << c.path;
    }
    char a[] = "dir\\", b[] = "\\", c[] = "dir/";
    EXPECT_STREQ(Path_StripTrailingBackslash(a), "dir");
    EXPECT_STREQ(Path_StripTrailingBackslash(b), "\\");
    EXPECT_STREQ(Path_StripTrailingBackslash(c), "dir");
    EXPECT_TRUE(Files_IsDotEntry("."));
    EXPECT_TRUE(Files_IsDotEntry(".."));
    EXPECT_FALSE(Files_IsDotEntry("..."));
    EXPECT_FALSE(Files_IsDotEntry(".x"));
}

TEST(FileNamesTest, NativeAndFullNames)
{
    EXPECT_EQ(Files_NativePath("C:\\Games\\\\Lvl//a.txt"), "/Games/Lvl/a.txt");
    EXPECT_EQ(Files_NativePath("Level\\x"), "Level/x");
    EXPECT_EQ(Files_NativePath(nullptr), "");
    EXPECT_EQ(Files_FullPath("/a/./b/../c/"), "/a/c/");
    EXPECT_EQ(Files_FullPath("/../.."), "/");
    EXPECT_EQ(Files_FullPath(""), "");
    FileTestTree t;
    EXPECT_EQ(Files_FullPath("x\\..\\y"), t.home + "/y");
    EXPECT_EQ(Take(File_GetCurrentDirectory()), t.home);
    EXPECT_TRUE(Files_PathInside("/a/b", "/a/b/"));
    EXPECT_TRUE(Files_PathInside("/a/b/c", "/a/b"));
    EXPECT_FALSE(Files_PathInside("/a/bc", "/a/b"));
    EXPECT_TRUE(Files_PathInside("/x", "/"));
    EXPECT_TRUE(Files_Utf8CaseEqual("ÄÖÜ.TXT", strlen("ÄÖÜ.TXT"), "äöü.txt", strlen("äöü.txt")));
    EXPECT_FALSE(Files_Utf8CaseEqual("a", 1, "ab", 2));
}

TEST(FileNamesTest, ExistsAndCreate)
{
    FileTestTree t;
    FileTestTree::Put(t.home + "/f.txt", "x");
    EXPECT_TRUE(File_Exists((t.home + "/f.txt").c_str()));
    EXPECT_FALSE(Directory_Exists((t.home + "/f.txt").c_str()));
    EXPECT_TRUE(Directory_Exists(t.home.c_str()));
    EXPECT_FALSE(File_Exists(t.home.c_str()));
    EXPECT_FALSE(File_Exists("/dev/null"));  // a device
    EXPECT_FALSE(File_Exists(nullptr));
    EXPECT_FALSE(File_Exists(""));

    std::string nested = t.root + "/a/b/c/d";
    EXPECT_TRUE(Directory_Create((nested + "/").c_str()));
    EXPECT_TRUE(Directory_Exists(nested.c_str()));
    struct stat before, after;
    stat(nested.c_str(), &before);
    chmod(nested.c_str(), 0750);
    EXPECT_TRUE(Directory_Create(nested.c_str()));
    stat(nested.c_str(), &after);
    EXPECT_EQ(after.st_mode & 0777, 0750u);
    // A relative name without any folder part is created too.
    EXPECT_TRUE(Directory_Create("single"));
    EXPECT_TRUE(Directory_Exists((t.home + "/single").c_str()));
    // Game-style names.
    EXPECT_TRUE(Directory_Create("Levels\\One"));
    EXPECT_TRUE(Directory_Exists((t.home + "/Levels/One").c_str()));
    // A file in the way.
    EXPECT_FALSE(Directory_Create((t.home + "/f.txt/sub").c_str()));
    EXPECT_FALSE(Directory_Create(""));
    EXPECT_FALSE(Directory_CreateOne((t.home + "/single").c_str()));  // exists already
}

TEST(FileNamesTest, CaseInsensitiveLookupInsideRootsOnly)
{
    FileTestTree t;
    FileTestTree::Put(t.save + "Sub/Inner.DAT", "x");
    FileTestTree::Put(t.game + "Music/Song.OGG", "x");
    EXPECT_TRUE(File_Exists((t.save + "sub/inner.dat").c_str()));
    EXPECT_TRUE(Directory_Exists((t.save + "SUB").c_str()));
    EXPECT_TRUE(File_Exists((t.game + "MUSIC\\song.ogg").c_str()));
    FileTestTree::Put(t.root + "/Out/F.txt", "x");
    EXPECT_FALSE(File_Exists((t.root + "/out/f.txt").c_str()));
}

TEST(FileNamesTest, DeleteTree)
{
    FileTestTree t;
    std::string doomed = t.save + "Levels/";
    FileTestTree::Put(doomed + "a.txt", "a");
    FileTestTree::Put(doomed + "ro.txt", "r");
    chmod((doomed + "ro.txt").c_str(), 0444);
    FileTestTree::Put(doomed + "sub/deep/b.txt", "b");
    FileTestTree::Put(doomed + "locked/c.txt", "c");
    chmod((doomed + "locked").c_str(), 0555);
    // A link to a folder outside: the link goes, what it points to stays.
    FileTestTree::Put(t.root + "/keep/precious.txt", "p");
    symlink((t.root + "/keep").c_str(), (doomed + "link").c_str());

    EXPECT_TRUE(Directory_Destroy((t.save + "levels").c_str()));  // letter case matched
    EXPECT_FALSE(FileTestTree::Exists(doomed));
    EXPECT_EQ(FileTestTree::Get(t.root + "/keep/precious.txt"), "p");

    // Refused: the save area itself, the game folder itself, anything outside,
    // a path leaving the save area through a linked folder.
    EXPECT_FALSE(Directory_Destroy(t.save.c_str()));
    EXPECT_TRUE(FileTestTree::Exists(t.save));
    EXPECT_FALSE(Directory_Destroy(t.game.c_str()));
    EXPECT_FALSE(Directory_Destroy((t.root + "/keep").c_str()));
    symlink((t.root + "/keep").c_str(), (t.save + "outlink").c_str());
    EXPECT_FALSE(Directory_Destroy((t.save + "outlink").c_str()));
    EXPECT_EQ(FileTestTree::Get(t.root + "/keep/precious.txt"), "p");
    EXPECT_FALSE(Directory_Destroy((t.save + "missing").c_str()));
    EXPECT_FALSE(Directory_Destroy(nullptr));

    // Inside the game folder is allowed.
    FileTestTree::Put(t.game + "cache/x.bin", "x");
    EXPECT_TRUE(Directory_Remove((t.game + "cache").c_str()));
    EXPECT_FALSE(FileTestTree::Exists(t.game + "cache"));
}

TEST(FileNamesTest, SaveAreaIsAnnouncedOnceOnTheQuietConsole)
{
    FileTestTree t;
    CaptureConsole quiet;
    tagIConsole* old = g_QuietConsole;
    g_QuietConsole = &quiet;
    EXPECT_EQ(std::string(GetSavePrePend()), t.save);
    EXPECT_EQ(File_SaveFolder(), t.save);
    EXPECT_EQ(std::string(GetSavePrePend()), t.save);
    g_QuietConsole = old;
    EXPECT_EQ(quiet.text, "SavePrePend = " + t.save + "\n");
}

}  // namespace
