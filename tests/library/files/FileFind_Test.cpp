// file_find_first / file_find_next / file_find_close over the game's own
// names: save-area matches first, each name once, "." and ".." left out.
#include <set>

#include "Files_Support.h"

namespace files_test {
namespace {

struct FileFindTest : FilesTest {
    void SetUp() override
    {
        FilesTest::SetUp();
        FileTestTree::Put(Save("Levels/a.zqol"), "save a");
        std::filesystem::create_directories(Save("Levels/b.zqol"));
        FileTestTree::Put(Save("Levels/.hid.zqol"), "h");
        FileTestTree::Put(Game("Levels/a.zqol"), "game a");
        FileTestTree::Put(Game("Levels/c.zqol"), "c");
        FileTestTree::Put(Game("Levels/notes.txt"), "n");
        FileTestTree::Put(Game("Levels/[ZQL] 3/Level/x.zqol"), "x");
        FileTestTree::Put(Game("Levels/[ZQL] 3/data.zqd"), "d");
        std::filesystem::create_directories(Save("Empty"));
    }
    // Every name of one search, up to the first empty text.
    std::vector<std::string> Names(const std::string& mask, int attributes)
    {
        std::vector<std::string> names;
        std::string name = Call("file_find_first", {S(mask), N(attributes)}).Text();
        while (!name.empty() && names.size() < 100) {
            names.push_back(name);
            name = Call("file_find_next").Text();
        }
        Call("file_find_close");
        return names;
    }
    using Set = std::set<std::string>;
    // The first `n` names as a set, and the rest as a set.
    static std::pair<Set, Set> Split(const std::vector<std::string>& names, size_t n)
    {
        if (names.size() < n) return {Set(names.begin(), names.end()), Set()};
        return {Set(names.begin(), names.begin() + n), Set(names.begin() + n, names.end())};
    }
};

TEST_F(FileFindTest, SaveAreaFirstThenTheGameFolderEachNameOnce)
{
    struct Case {
        const char* mask;
        int attributes;
        Set saveNames, gameNames;
    } cases[] = {
        {"Levels\\*.zqol", 16, {"a.zqol", "b.zqol", ".hid.zqol"}, {"c.zqol"}},
        {"Levels\\*.zqol", 0, {"a.zqol", ".hid.zqol"}, {"c.zqol"}},
        {"Levels\\*.ZQOL", 2, {".hid.zqol"}, {}},  // hidden files only
        {"Levels\\*", 16, {"a.zqol", "b.zqol", ".hid.zqol"}, {"c.zqol", "notes.txt", "[ZQL] 3"}},
        {"Levels\\*.*", 32, {"a.zqol", ".hid.zqol"}, {"c.zqol", "notes.txt"}},
        {"Levels\\[ZQL] 3", 16, {}, {"[ZQL] 3"}},
        {"Levels\\[ZQL] 3", 0, {}, {}},
        {"Levels\\[ZQL] 3\\Level\\*.zqol", 16, {}, {"x.zqol"}},
        {"levels\\[zql] 3\\LEVEL\\*.*", 0, {}, {"x.zqol"}},
        {"Missing\\*", 16, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " / " + std::to_string(c.attributes));
        const std::vector<std::string> names = Names(c.mask, c.attributes);
        EXPECT_EQ(names.size(), c.saveNames.size() + c.gameNames.size());
        const auto [first, rest] = Split(names, c.saveNames.size());
        EXPECT_EQ(first, c.saveNames);
        EXPECT_EQ(rest, c.gameNames);
    }
}

TEST_F(FileFindTest, AnEmptyFolderListsNothing)
{
    // The folder's own "." and ".." entries are never names: a level scan of
    // an empty levels folder with attribute 16 finds no entry at all.
    EXPECT_EQ(Call("file_find_first", {S("Empty\\*"), N(16)}).Text(), "");
    EXPECT_EQ(Call("file_find_first", {S("Empty\\*.*"), N(16)}).Text(), "");
    EXPECT_EQ(Call("file_find_first", {S("Levels\\..\\Empty\\*"), N(16)}).Text(), "");
}

TEST_F(FileFindTest, NextAfterTheEndOrTheCloseStaysEmpty)
{
    EXPECT_EQ(Call("file_find_first", {S("Levels\\c.zqol"), N(0)}).Text(), "c.zqol");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Call("file_find_next").Text(), "");
    EXPECT_EQ(Call("file_find_first", {S("Levels\\*.zqol"), N(0)}).Text().empty(), false);
    Call("file_find_close");
    EXPECT_EQ(Call("file_find_next").Text(), "");
    // A new search replaces the one before.
    Call("file_find_first", {S("Levels\\*"), N(16)});
    EXPECT_EQ(Call("file_find_first", {S("Levels\\notes.txt"), N(0)}).Text(), "notes.txt");
    EXPECT_EQ(Call("file_find_next").Text(), "");
    EXPECT_EQ(Call("file_find_first", {S("nothing*"), N(16)}).Text(), "");
    EXPECT_EQ(Call("file_find_next").Text(), "");
}

TEST_F(FileFindTest, TheLevelScanOfTheGame)
{
    // Single-file levels first, then level folders holding data.zqd.
    std::vector<std::string> levels = Names("Levels\\*.zqol", 16);
    std::vector<std::string> folders;
    for (const std::string& name : Names("Levels\\*", 16))
        if (Call("file_exists", {S("Levels\\" + name + "\\data.zqd")}).Num() == 1) folders.push_back(name);
    EXPECT_EQ(folders, (std::vector<std::string>{"[ZQL] 3"}));
    EXPECT_EQ(levels.size(), 4u);
}

TEST_F(FileFindTest, EachFolderListsItsNamesWithoutRegardToCase)
{
    // Made in an order unlike the sorted one; upper-case letters sort before
    // "_" as in upper case, a name before the longer names it begins, names
    // equal but for case in byte order.
    for (const char* name : {"b level", "_under", "A level", "[ZQL] 10", "[zql] 2", "a", "Ab", "aB", "Z", "[ZQL] 1"})
        std::filesystem::create_directories(Save(std::string("Sorted/") + name));
    FileTestTree::Put(Game("Sorted/C from the game"), "c");
    FileTestTree::Put(Game("Sorted/0 from the game"), "0");
    EXPECT_EQ(Names("Sorted\\*", 16),
              (std::vector<std::string>{"a", "A level", "Ab", "aB", "b level", "Z", "[ZQL] 1", "[ZQL] 10", "[zql] 2",
                                        "_under", "0 from the game", "C from the game"}));
    // The same again: the order never depends on the folder's.
    EXPECT_EQ(Names("Sorted\\*", 16).front(), "a");
}

}  // namespace
}  // namespace files_test
