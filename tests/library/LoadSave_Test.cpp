#include <gtest/gtest.h>

#include <cstring>

#include "support/FileTestTree.h"
#include "library/file/LoadSave.h"
#include "runtime/MemoryManager.h"
#include "library/file/File_Names.h"

namespace {

struct LoadSaveTest : ::testing::Test {
    FileTestTree t;
    void SetUp() override { LoadSave_SetWorkingFolder(t.game.c_str()); }
    void TearDown() override
    {
        LoadSave_SetWorkingFolder(nullptr);
        LoadSave_SetLaunchingSaveFolder(nullptr);
        Whitelist_FreeAll();
    }
    std::string Bundle(const std::string& n) { return LoadSave_BundleName(n.c_str()); }
    std::string Save(const std::string& n) { return LoadSave_SaveName(n.c_str()); }
};

struct ResolverCase {
    const char* cwd;     // "home", "game", "root" ("/")
    const char* name;    // "$G" game folder, "$S" save area, "$R" tree root
    const char* bundle;  // expected; "" refused
    const char* save;
};

std::string Expand(const FileTestTree& t, std::string s)
{
    for (auto [tag, value] : {std::pair<const char*, std::string>{"$G", t.game}, {"$S", t.save}, {"$R", t.root + "/"}}) {
        size_t p;
        while ((p = s.find(tag)) != std::string::npos) s.replace(p, 2, value);
    }
    return s;
}

TEST_F(LoadSaveTest, ResolverTable)
{
    const ResolverCase cases[] = {
        // relative names keep their sub-folders in either place
        {"home", "data.txt", "$Gdata.txt", "$Sdata.txt"},
        {"home", "Level/a.zqol", "$GLevel/a.zqol", "$SLevel/a.zqol"},
        {"home", "Level\\\\b\\c.txt", "$GLevel/b/c.txt", "$SLevel/b/c.txt"},
        {"home", "./x/../y.txt", "$Gy.txt", "$Sy.txt"},
        {"home", ".", "$G", "$S"},
        {"game", "data.txt", "$Gdata.txt", "$Sdata.txt"},
        {"root", "data.txt", "$Gdata.txt", "$Sdata.txt"},
        // ".." out of the current directory lands outside every place
        {"home", "../outside.txt", "", ""},
        {"game", "../../escape.txt", "", ""},
        // full paths inside the game folder
        {"home", "$Gopts.ini", "$Gopts.ini", "$Sopts.ini"},
        {"root", "$Gopts.ini", "$Gopts.ini", "$Sopts.ini"},
        // full paths inside the save area: kept by the save resolver (the
        // current directory, home, is its ancestor), refused by the bundle one
        {"home", "$Ssettings.ini", "", "$Ssettings.ini"},
        {"home", "$SLevel/x", "", "$SLevel/x"},
        {"root", "$Ssettings.ini", "", "$Ssettings.ini"},
        {"game", "$Ssettings.ini", "", "$Ssettings.ini"},
        // a sibling whose name starts with the current directory's
        {"home", "$Rhome2/x.txt", "", ""},
        {"home", "$Rgam/x.txt", "", ""},
        // backslashes and drive prefixes from game code
        {"home", "C:\\Windows\\win.ini", "", ""},
        {"root", "C:\\Windows\\win.ini", "$GWindows/win.ini", "$SWindows/win.ini"},
        {"home", "/etc/passwd", "", ""},
        {"root", "/etc/passwd", "$Getc/passwd", "$Setc/passwd"},
        // empty
        {"home", "", "", ""},
    };
    for (const ResolverCase& c : cases) {
        std::string cwd = !strcmp(c.cwd, "home") ? t.home : !strcmp(c.cwd, "game") ? t.game : std::string("/");
        FileTestTree::Cd(cwd);
        std::string name = Expand(t, c.name);
        SCOPED_TRACE(std::string("cwd ") + c.cwd + ", name " + name);
        EXPECT_EQ(Bundle(name), Expand(t, c.bundle));
        EXPECT_EQ(Save(name), Expand(t, c.save));
    }
    // Before the loader names the working folder it is the game folder.
    LoadSave_SetWorkingFolder(nullptr);
    FileTestTree::Cd(t.home);
    EXPECT_EQ(Save(t.game + "opts.ini"), t.save + "opts.ini");
    EXPECT_EQ(Bundle(t.game + "opts.ini"), t.game + "opts.ini");
    EXPECT_EQ(LoadSave_BundleName(nullptr), "");
    EXPECT_EQ(LoadSave_SaveName(nullptr), "");
}

TEST_F(LoadSaveTest, RefusalIsLoggedOnlyBySaveResolver)
{
    EXPECT_EQ(Bundle("/elsewhere/f.txt"), "");
    EXPECT_EQ(t.console.text, "");
    EXPECT_EQ(Save("/elsewhere/f.txt"), "");
    EXPECT_EQ(t.console.text, "Error! not allowing save with filename '/elsewhere/f.txt'.\n");
}

TEST_F(LoadSaveTest, Whitelists)
{
    // Exact entries ignore letter case and let the path through untouched,
    // with no redirection warning.
    Whitelist_Add(&SaveWhitelist, "/ELSEWHERE/F.TXT", false);
    EXPECT_EQ(Save("/elsewhere/f.txt"), "/elsewhere/f.txt");
    EXPECT_EQ(t.console.text, "");
    EXPECT_EQ(Save("/elsewhere/f.txt2"), "");
    EXPECT_EQ(Bundle("/elsewhere/f.txt"), "");  // the other list

    Whitelist_Add(&OpenWhitelist, "/picked/Ü.txt", false);
    EXPECT_EQ(Bundle("/picked/ü.TXT"), "/picked/ü.TXT");

    // Prefix entries keep letter case and stop at a folder boundary.
    Whitelist_Add(&SaveWhitelist, "/exports/dir", true);
    EXPECT_EQ(Save("/exports/dir/a/b.png"), "/exports/dir/a/b.png");
    EXPECT_EQ(Save("/exports/dir"), "/exports/dir");
    EXPECT_EQ(Save("/exports/dirx/b.png"), "");
    EXPECT_EQ(Save("/EXPORTS/dir/b.png"), "");
    EXPECT_TRUE(Whitelist_HasPrefixEntry(SaveWhitelist, "/exports/dir/q"));
    EXPECT_FALSE(Whitelist_HasPrefixEntry(SaveWhitelist, "/elsewhere/f.txt"));  // exact entries do not count

    // A picked save area file is readable through the bundle resolver.
    Whitelist_Add(&OpenWhitelist, (t.save + "mine.txt").c_str(), false);
    EXPECT_EQ(Bundle(t.save + "mine.txt"), t.save + "mine.txt");
}

TEST_F(LoadSaveTest, RedirectionWarningsWhenAllowed)
{
    std::string full = t.home + "/notes.txt";
    Whitelist_Add(&SaveWhitelist, full.c_str(), false);
    EXPECT_EQ(Save("notes.txt"), t.save + "notes.txt");
    EXPECT_EQ(t.console.text, "Warning! Save location - redirected to: '" + t.save + "notes.txt'\n");

    t.console.text.clear();
    std::string parent = t.root + "/parentsave/";
    LoadSave_SetLaunchingSaveFolder(parent.c_str());
    Whitelist_Add(&SaveWhitelist, (parent + "p.txt").c_str(), false);
    EXPECT_EQ(Save(parent + "p.txt"), parent + "p.txt");
    EXPECT_EQ(t.console.text, "Warning! Save location - redirected to  parent app working dir: '" + parent + "p.txt'\n");
    t.console.text.clear();
    EXPECT_EQ(Save(parent + "q.txt"), parent + "q.txt");
    EXPECT_EQ(t.console.text, "");
}

TEST_F(LoadSaveTest, OutputBufferTooSmallRefuses)
{
    char out[16];
    LoadSave_SavePath(out, sizeof out, "data.txt");
    EXPECT_STREQ(out, "");
    char big[1024];
    LoadSave_SavePath(big, sizeof big, "data.txt");
    EXPECT_EQ(std::string(big), t.save + "data.txt");
    LoadSave_BundlePath(big, sizeof big, "data.txt");
    EXPECT_EQ(std::string(big), t.game + "data.txt");
}

TEST_F(LoadSaveTest, WriteBackOfResolvedNameDoesNotNest)
{
    // The current directory (home) is an ancestor of the save area: writing
    // through the already resolved name must land on the same file.
    ASSERT_TRUE(LoadSave_WriteSaveFile("settings.ini", "a", 1));
    std::string resolved = Save("settings.ini");
    ASSERT_TRUE(LoadSave_WriteSaveFile(resolved.c_str(), "bb", 2));
    EXPECT_EQ(FileTestTree::Get(t.save + "settings.ini"), "bb");
    EXPECT_FALSE(FileTestTree::Exists(t.save + ".local"));
    size_t size = 0;
    uint8_t* data = LoadSave_ReadSaveFile(resolved.c_str(), &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 2u);
    LX_FREE(data);
}

TEST_F(LoadSaveTest, WholeFileReadAndWrite)
{
    // Zero-byte file: a one-byte block holding NUL.
    FileTestTree::Put(t.game + "empty.bin", "");
    size_t size = 99;
    uint8_t* data = LoadSave_ReadBundleFile("empty.bin", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(data[0], 0);
    LX_FREE(data);

    // Missing file and folder: null, size untouched.
    size = 77;
    EXPECT_EQ(LoadSave_ReadBundleFile("missing.bin", &size), nullptr);
    std::filesystem::create_directories(t.game + "folder");
    EXPECT_EQ(LoadSave_ReadBundleFile("folder", &size), nullptr);
    EXPECT_EQ(size, 77u);

    // Bytes with a NUL inside survive; the block is NUL-terminated.
    std::string bytes("a\0b\xff", 4);
    FileTestTree::Put(t.game + "bin.dat", bytes);
    data = LoadSave_ReadBundleFile("bin.dat", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), bytes);
    EXPECT_EQ(data[4], 0);
    LX_FREE(data);

    // Writes create the folders, whichever separator the name uses.
    ASSERT_TRUE(LoadSave_WriteSaveFile("Level/sub/rec.zqol", "xyz", 3));
    EXPECT_EQ(FileTestTree::Get(t.save + "Level/sub/rec.zqol"), "xyz");
    ASSERT_TRUE(LoadSave_WriteSaveFile("Deep\\er\\f.txt", "", 0));
    EXPECT_TRUE(FileTestTree::Exists(t.save + "Deep/er/f.txt"));
    EXPECT_TRUE(LoadSave_SaveFileExists("Level/sub/rec.zqol"));
    EXPECT_FALSE(LoadSave_BundleFileExists("Level/sub/rec.zqol"));
    EXPECT_TRUE(LoadSave_BundleFileExists("bin.dat"));
    EXPECT_FALSE(LoadSave_SaveFileExists("bin.dat"));

    // A refused name writes nothing; a write over a folder fails.
    EXPECT_FALSE(LoadSave_WriteSaveFile("../escape.txt", "x", 1));
    EXPECT_FALSE(FileTestTree::Exists(t.root + "/escape.txt"));
    std::filesystem::create_directories(t.save + "adir");
    EXPECT_FALSE(LoadSave_WriteSaveFile("adir", "x", 1));

    EXPECT_TRUE(LoadSave_DeleteSaveFile("Level/sub/rec.zqol"));
    EXPECT_FALSE(FileTestTree::Exists(t.save + "Level/sub/rec.zqol"));
    EXPECT_FALSE(LoadSave_DeleteSaveFile("Level/sub/rec.zqol"));
    EXPECT_FALSE(LoadSave_DeleteSaveFile("adir"));
}

TEST_F(LoadSaveTest, LetterCaseIsMatchedInsideTheRoots)
{
    FileTestTree::Put(t.game + "Level/Data.TXT", "game");
    FileTestTree::Put(t.save + "Saves/Slot1.ini", "save");
    EXPECT_EQ(Bundle("level\\data.txt"), t.game + "Level/Data.TXT");
    size_t size = 0;
    uint8_t* data = LoadSave_ReadBundleFile("LEVEL/DATA.txt", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), "game");
    LX_FREE(data);
    EXPECT_TRUE(LoadSave_SaveFileExists("saves/slot1.INI"));
    // A new file in an existing folder spelled differently joins that folder.
    ASSERT_TRUE(LoadSave_WriteSaveFile("SAVES/slot2.ini", "2", 1));
    EXPECT_EQ(FileTestTree::Get(t.save + "Saves/slot2.ini"), "2");
    EXPECT_FALSE(FileTestTree::Exists(t.save + "SAVES"));
    // Outside the roots nothing is matched.
    FileTestTree::Put(t.root + "/Other/File.txt", "o");
    EXPECT_EQ(File_ResolvedName((t.root + "/other/file.txt").c_str()), t.root + "/other/file.txt");
}

TEST_F(LoadSaveTest, OpenUtf8TakesGameStyleNames)
{
    FileTestTree::Put(t.game + "sub/f.txt", "hello");
    FILE* f = File_OpenUtf8((t.game + "SUB\\F.TXT").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buf[8] = {};
    EXPECT_EQ(fread(buf, 1, 5, f), 5u);
    fclose(f);
    EXPECT_STREQ(buf, "hello");
    EXPECT_EQ(File_OpenUtf8(nullptr, "rb"), nullptr);
}

}  // namespace
