// File-system built-ins: tests, deletes, renames, copies, attributes,
// folders, file-name parts, the command line, the environment and starting
// programs.
#include <sys/stat.h>

#include <cstdlib>

#include "Files_Support.h"
#include "shell/Runner_CommandLine.h"

namespace files_test {
namespace {

struct FileSystemTest : FilesTest {
    double Num(const char* builtin, std::vector<RValue> args) { return Call(builtin, std::move(args)).Num(); }
    std::string Text(const char* builtin, std::vector<RValue> args) { return Call(builtin, std::move(args)).Text(); }
};

TEST_F(FileSystemTest, ExistsDeleteAndRenameSeeOnlyTheirPlaces)
{
    FileTestTree::Put(Game("shipped.txt"), "g");
    FileTestTree::Put(Save("mine.txt"), "s");
    FileTestTree::Put(Save("taken.txt"), "t");
    std::filesystem::create_directories(Save("folder.txt"));

    struct Case {
        const char* name;
        double exists;
    } exists[] = {{"shipped.txt", 1}, {"mine.txt", 1}, {"SHIPPED.TXT", 1}, {"folder.txt", 0}, {"none.txt", 0}};
    for (const Case& c : exists) EXPECT_EQ(Num("file_exists", {S(c.name)}), c.exists) << c.name;

    // The game's own files are never deleted or renamed.
    EXPECT_EQ(Num("file_delete", {S("shipped.txt")}), 0);
    EXPECT_EQ(Num("file_rename", {S("shipped.txt"), S("moved.txt")}), 0);
    EXPECT_TRUE(FileTestTree::Exists(Game("shipped.txt")));
    EXPECT_FALSE(FileTestTree::Exists(Save("moved.txt")));
    EXPECT_EQ(Num("file_delete", {S("folder.txt")}), 0);

    // Renaming onto an existing file is refused and loses nothing.
    EXPECT_EQ(Num("file_rename", {S("mine.txt"), S("taken.txt")}), 0);
    EXPECT_EQ(FileTestTree::Get(Save("taken.txt")), "t");
    EXPECT_EQ(Num("file_rename", {S("mine.txt"), S("renamed.txt")}), 1);
    EXPECT_EQ(FileTestTree::Get(Save("renamed.txt")), "s");
    EXPECT_FALSE(FileTestTree::Exists(Save("mine.txt")));

    EXPECT_EQ(Num("file_delete", {S("renamed.txt")}), 1);
    EXPECT_FALSE(FileTestTree::Exists(Save("renamed.txt")));
    EXPECT_EQ(Num("file_delete", {S("renamed.txt")}), 0);
}

TEST_F(FileSystemTest, CopyReadsEitherPlaceAndWritesTheSaveArea)
{
    FileTestTree::Put(Game("Level/a.zqol"), "game a");
    FileTestTree::Put(Save("b.zqol"), "save b");
    std::string big(10000, 'x');
    big[9999] = 'y';
    FileTestTree::Put(Game("big.bin"), big);

    struct Case {
        const char* from;
        const char* to;
        double result;
        std::string savePath, bytes;  // what the save area then holds
    } cases[] = {
        {"Level\\a.zqol", "copies\\deep\\a.zqol", 0, "copies/deep/a.zqol", "game a"},
        {"b.zqol", "b2.zqol", 0, "b2.zqol", "save b"},
        {"big.bin", "big2.bin", 0, "big2.bin", big},
        {"b.zqol", "b.zqol", 0, "b.zqol", "save b"},  // onto itself: the file stays whole
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        EXPECT_EQ(Num("file_copy", {S(c.from), S(c.to)}), c.result);
        EXPECT_EQ(FileTestTree::Get(Save(c.savePath)), c.bytes);
    }
    EXPECT_EQ(FileTestTree::Get(Game("Level/a.zqol")), "game a");

    EXPECT_EQ(Num("file_copy", {S("none.bin"), S("x.bin")}), -1);
    EXPECT_EQ(TakeDebug(), "Unable to open source file none.bin\n");
    EXPECT_FALSE(FileTestTree::Exists(Save("x.bin")));
    EXPECT_EQ(Num("file_copy", {S("b.zqol"), S(tree.root + "/out.bin")}), -1);
    EXPECT_NE(TakeDebug().find("Unable to open destination file " + tree.root + "/out.bin\n"), std::string::npos);
}

TEST_F(FileSystemTest, AttributesOfTheFileFoundFirst)
{
    FileTestTree::Put(Game("plain.txt"), "p");
    FileTestTree::Put(Game(".hidden"), "h");
    FileTestTree::Put(Save("locked.txt"), "l");
    chmod(Save("locked.txt").c_str(), 0444);
    FileTestTree::Put(Game("locked.txt"), "l");  // writable, but the save area's copy is found first
    std::filesystem::create_directories(Game("dir"));

    struct Case {
        const char* name;
        double attributes;
    } cases[] = {
        {"plain.txt", 32}, {".hidden", 32 | 2}, {"locked.txt", 32 | 1}, {"dir", 0}, {"none", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Num("file_attributes", {S(c.name), N(0)}), c.attributes) << c.name;
}

TEST_F(FileSystemTest, FoldersAreMadeAndDestroyedInTheSaveAreaOnly)
{
    std::filesystem::create_directories(Game("shipped/levels"));
    EXPECT_EQ(Num("directory_exists", {S("shipped\\levels")}), 1);
    EXPECT_EQ(Num("directory_exists", {S("made")}), 0);
    EXPECT_EQ(Num("directory_create", {S("made\\a\\b")}), 1);
    EXPECT_TRUE(std::filesystem::is_directory(Save("made/a/b")));
    EXPECT_EQ(Num("directory_exists", {S("made/a")}), 1);
    EXPECT_EQ(Num("directory_create", {S(tree.root + "/outside")}), 0);
    EXPECT_FALSE(FileTestTree::Exists(tree.root + "/outside"));

    FileTestTree::Put(Save("made/a/b/ro.txt"), "r");
    chmod(Save("made/a/b/ro.txt").c_str(), 0444);
    Call("directory_destroy", {S("made\\a")});
    EXPECT_FALSE(FileTestTree::Exists(Save("made/a")));
    EXPECT_TRUE(FileTestTree::Exists(Save("made")));

    // Links are never followed: a linked folder is not destroyed, and a link
    // inside a destroyed folder goes without what it points to.
    FileTestTree::Put(tree.root + "/precious/keep.txt", "k");
    std::filesystem::create_directory_symlink(tree.root + "/precious", Save("link"));
    Call("directory_destroy", {S("link")});
    EXPECT_TRUE(FileTestTree::Exists(tree.root + "/precious/keep.txt"));
    Call("directory_destroy", {S("link\\")});
    EXPECT_TRUE(FileTestTree::Exists(tree.root + "/precious/keep.txt"));
    std::filesystem::create_directories(Save("made/inner"));
    std::filesystem::create_directory_symlink(tree.root + "/precious", Save("made/inner/link"));
    Call("directory_destroy", {S("made")});
    EXPECT_FALSE(FileTestTree::Exists(Save("made")));
    EXPECT_TRUE(FileTestTree::Exists(tree.root + "/precious/keep.txt"));

    // Neither the save area itself nor anything outside the two places.
    FileTestTree::Put(Save("settings.ini"), "s");
    for (const std::string& name : {std::string("."), std::string(""), tree.save, tree.root + "/precious", tree.root})
        Call("directory_destroy", {S(name)});
    EXPECT_TRUE(FileTestTree::Exists(Save("settings.ini")));
    EXPECT_TRUE(FileTestTree::Exists(tree.root + "/precious/keep.txt"));
    // The game folder's own folders are not reached: the name lands in the save area.
    Call("directory_destroy", {S("shipped")});
    EXPECT_TRUE(FileTestTree::Exists(Game("shipped/levels")));
}

TEST_F(FileSystemTest, FileNameParts)
{
    FileTestTree::Put(Save("found.txt"), "f");
    FileTestTree::Put(Game("shipped.txt"), "g");
    const std::string save = tree.save.substr(0, tree.save.size() - 1);
    const std::string game = tree.game.substr(0, tree.game.size() - 1);
    struct Case {
        const char* builtin;
        std::string name, result;
    } cases[] = {
        {"filename_name", "C:\\Levels\\one.zql", "one.zql"},
        {"filename_name", "a/b\\c.txt", "c.txt"},
        {"filename_name", "bare", "bare"},
        {"filename_name", "dir\\", ""},
        {"filename_path", "Levels\\one.zql", "Levels\\"},
        {"filename_path", "a/b.txt", "a\\"},
        {"filename_path", "found.txt", save + "\\"},
        {"filename_path", "shipped.txt", game + "\\"},
        {"filename_path", "nowhere.txt", ""},
        {"filename_dir", "Levels\\one.zql", "Levels"},
        {"filename_dir", "Levels\\\\one.zql", "Levels"},
        {"filename_dir", "found.txt", save},
        {"filename_dir", "nowhere.txt", ""},
        {"filename_drive", "C:\\x.txt", "C:"},
        {"filename_drive", "\\x.txt", ""},
        {"filename_drive", "x:", "x:"},
        {"filename_ext", "a.b.txt", ".txt"},
        {"filename_ext", "Levels\\noext", ""},
        {"filename_ext", "dot.", "."},
    };
    for (const Case& c : cases) EXPECT_EQ(Text(c.builtin, {S(c.name)}), c.result) << c.builtin << " " << c.name;

    struct Change {
        const char *name, *ext, *result;
    } changes[] = {
        {"set.txt", ".ini", "set.ini"}, {"set", "ini", "set.ini"}, {"set", ".ini", "set.ini"},
        {"set", "", "set"}, {"set.txt", "ini", "setini"}, {"set.txt", "", "set"}, {"a.b\\set", ".x", "a.x"},
    };
    for (const Change& c : changes)
        EXPECT_EQ(Text("filename_change_ext", {S(c.name), S(c.ext)}), c.result) << c.name << " " << c.ext;

    EXPECT_TRUE(ScriptErrors().empty());
    Call("filename_dir", {U()});
    Call("filename_path", {U()});
    EXPECT_EQ(ScriptErrors(), (std::vector<std::string>{"null string passed to filename_dir",
                                                        "null string passed to filename_path"}));
}

TEST_F(FileSystemTest, CommandLineAndEnvironment)
{
    Runner_ParseCommandLine("game.exe -foo \"two words\"");
    EXPECT_EQ(Num("parameter_count", {}), 3);
    struct Case {
        double index;
        const char* token;
    } cases[] = {{0, "game.exe"}, {1, "-foo"}, {2, "two words"}, {3, ""}, {-1, ""}};
    for (const Case& c : cases) EXPECT_EQ(Text("parameter_string", {N(c.index)}), c.token) << c.index;
    Runner_FreeParameters();
    EXPECT_EQ(Num("parameter_count", {}), 0);

    setenv("LX_FILES_TEST_VAR", "v\xC3\xA9", 1);
    EXPECT_EQ(Text("environment_get_variable", {S("LX_FILES_TEST_VAR")}), "v\xC3\xA9");
    unsetenv("LX_FILES_TEST_VAR");
    EXPECT_EQ(Text("environment_get_variable", {S("LX_FILES_TEST_VAR")}), "");
}

TEST_F(FileSystemTest, ExecuteProgramWaitsWhenAsked)
{
    // The program runs in the current directory with the arguments split as
    // the home system splits them, without a shell in between.
    EXPECT_EQ(Num("execute_program", {S("/bin/sh"), S("-c \"echo ran > ran.txt\""), N(1)}), 0);
    EXPECT_EQ(FileTestTree::Get(tree.home + "/ran.txt"), "ran\n");

    EXPECT_EQ(Num("execute_program", {S("/no/such/program"), S("a"), N(1)}), -1);
    EXPECT_EQ(TakeDebug(), "Cannot execute /no/such/program a\n");
    EXPECT_EQ(Num("execute_program", {S("/bin/true"), S(std::string(1024, 'a')), N(1)}), -1);
    EXPECT_EQ(TakeDebug().substr(0, 24), "Cannot execute /bin/true");
    EXPECT_EQ(Num("execute_shell", {S("/no/such/file.txt"), S("")}), -1);
    EXPECT_EQ(TakeDebug().substr(0, 32), "Cannot execute /no/such/file.txt");
}

}  // namespace
}  // namespace files_test
