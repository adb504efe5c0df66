// The save area as a player's damaged copy may leave it: folders of the area
// linked out of it, links and pipes where files belong, files of gigabytes.
// Every write, rename, removal and new folder stays inside the area or is
// refused with a line that says why; a link at a written name is replaced by
// a file of the area; an ini file that is no regular file, or too large,
// reads as empty at once and says so.
#include <sys/stat.h>

#include <filesystem>

#include "Files_Support.h"
#include "library/file/File_System.h"
#include "library/ini/IniFile.h"

namespace files_test {
namespace {

namespace fs = std::filesystem;

struct SaveAreaGuardsTest : FilesTest {
    std::string outside, bait;
    void SetUp() override
    {
        FilesTest::SetUp();
        outside = tree.root + "/outside/";
        bait = outside + "bait";
        FileTestTree::Put(bait, "bait");
        FileTestTree::Put(outside + "level/record", "outside record");
        fs::create_directories(tree.save);
        fs::create_directory_symlink(outside + "level", tree.save + "linked");
    }
    bool Refused() { return tree.console.text.find("a link leads out of the save area") != std::string::npos; }
    void ExpectOutsideAsItWas()
    {
        EXPECT_EQ(FileTestTree::Get(bait), "bait");
        EXPECT_EQ(FileTestTree::Get(outside + "level/record"), "outside record");
        size_t entries = 0;
        for (auto it = fs::recursive_directory_iterator(outside); it != fs::recursive_directory_iterator(); ++it)
            ++entries;
        EXPECT_EQ(entries, 3u);  // bait, level, level/record
    }
};

TEST_F(SaveAreaGuardsTest, NothingIsChangedThroughAFolderLinkedOutOfTheArea)
{
    EXPECT_EQ(LoadSave_WritableSaveName("linked\\new"), "");
    EXPECT_TRUE(Refused());
    EXPECT_FALSE(LoadSave_WriteSaveFile("linked\\new", "x", 1));
    EXPECT_FALSE(LoadSave_WriteSaveFile("linked\\record", "x", 1));
    EXPECT_FALSE(LoadSave_DeleteSaveFile("linked\\record"));
    EXPECT_FALSE(FileSystem_Delete("linked\\record"));
    FileTestTree::Put(tree.save + "mine", "mine");
    EXPECT_FALSE(FileSystem_Rename("mine", "linked\\mine"));
    EXPECT_FALSE(FileSystem_Rename("linked\\record", "taken"));
    EXPECT_FALSE(FileSystem_DirectoryCreate("linked\\deeper\\folder"));
    EXPECT_EQ(FileSystem_Copy("mine", "linked\\copy"), -1);
    EXPECT_EQ(FileTestTree::Get(tree.save + "mine"), "mine");
    ExpectOutsideAsItWas();

    // The same names inside the area are written as ever.
    fs::create_directories(tree.save + "inside");
    EXPECT_TRUE(LoadSave_WriteSaveFile("inside\\new", "x", 1));
    EXPECT_TRUE(FileSystem_Rename("mine", "inside\\mine"));
    EXPECT_EQ(FileSystem_Copy("inside\\mine", "inside\\copy"), 0);
    EXPECT_TRUE(FileSystem_DirectoryCreate("inside\\deeper\\folder"));
    EXPECT_TRUE(FileSystem_Delete("inside\\new"));
}

TEST_F(SaveAreaGuardsTest, ALinkAtAWrittenNameIsReplacedByAFileOfTheArea)
{
    fs::create_symlink(bait, tree.save + "settings.ini");
    fs::create_symlink(bait, tree.save + "copy");
    FileTestTree::Put(tree.save + "source", "source");
    EXPECT_TRUE(LoadSave_WriteSaveFile("settings.ini", "[a]\r\n", 5));
    EXPECT_EQ(FileSystem_Copy("source", "copy"), 0);
    for (const char* name : {"settings.ini", "copy"})
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(tree.save + name))) << name;
    EXPECT_EQ(FileTestTree::Get(tree.save + "settings.ini"), "[a]\r\n");
    EXPECT_EQ(FileTestTree::Get(tree.save + "copy"), "source");
    // Removing a link removes the link.
    fs::create_symlink(bait, tree.save + "gone");
    EXPECT_TRUE(FileSystem_Delete("gone"));
    ExpectOutsideAsItWas();
}

TEST_F(SaveAreaGuardsTest, AnIniFileThatIsNoRegularFileReadsAsEmptyAtOnce)
{
    ASSERT_EQ(mkfifo((tree.save + "pipe.ini").c_str(), 0666), 0);
    fs::create_directories(tree.save + "folder.ini");
    {
        std::ofstream(tree.save + "huge.ini") << "[a]\r\nb=\"c\"\r\n";
        fs::resize_file(tree.save + "huge.ini", uintmax_t(2) << 30);
    }
    fs::create_symlink("loop.ini", tree.save + "loop.ini");
    for (const char* name : {"pipe.ini", "folder.ini", "huge.ini", "loop.ini"}) {
        tree.console.text.clear();
        IniFile ini(name, true);
        EXPECT_EQ(ini.GetSections(), nullptr) << name;
        EXPECT_NE(tree.console.text.find(std::string("ini file ") + name + " is "), std::string::npos)
            << name << ": " << tree.console.text;
    }
    // A change written back replaces the pipe (never waiting on it).
    {
        IniFile ini("pipe.ini", true);
        ini.Write("window_data", "x", "10");
        LX_FREE(ini.ToText());
    }
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(tree.save + "pipe.ini")));
    EXPECT_EQ(FileTestTree::Get(tree.save + "pipe.ini"), "[window_data]\r\nx=\"10\"\r\n");
}

TEST_F(SaveAreaGuardsTest, WholeFileReadsTakeOnlyRegularFilesWithinTheirLimit)
{
    FileTestTree::Put(tree.save + "ten", "0123456789");
    ASSERT_EQ(mkfifo((tree.save + "pipe").c_str(), 0666), 0);
    size_t size = 0;
    FileReadResult why = FILE_READ_OK;
    uint8_t* bytes = LoadSave_ReadSaveFile("ten", &size, 10, &why);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 10u);
    LX_FREE(bytes);
    EXPECT_EQ(LoadSave_ReadSaveFile("ten", &size, 9, &why), nullptr);
    EXPECT_EQ(why, FILE_READ_TOO_LARGE);
    EXPECT_EQ(LoadSave_ReadSaveFile("pipe", &size, 0, &why), nullptr);
    EXPECT_EQ(why, FILE_READ_NOT_REGULAR);
    EXPECT_EQ(LoadSave_ReadSaveFile("none", &size, 0, &why), nullptr);
    EXPECT_EQ(why, FILE_READ_MISSING);
}

}  // namespace
}  // namespace files_test
