// The file cores: wildcard matching by the game's home rules, the folder
// scan with its attribute filter, attributes of a name, and zip extraction
// with its refusal of entries that would land outside the folder.
#include <gtest/gtest.h>

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "support/FileTestTree.h"
#include "library/file/File_Search.h"

namespace {

TEST(FileWildcard, MatchesByTheHomeSystemsRules)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "level.zql", true},
        {"*.*", "README", true},  // no extension
        {"*.*", ".hidden", true},
        {"*", "[ZQL] 3", true},
        {"*.zql", "a.ZQL", true},  // letter case ignored
        {"*.zql", "a.zqlx", false},
        {"*.zql", "zql", false},
        {"[ZQL] 3", "[ZQL] 3", true},  // brackets are plain characters
        {"[ZQL] 3", "Z", false},
        {"[ZQL] 3", "[zql] 3", true},
        {"[ZQL]*", "[ZQL] 12", true},
        {"[ZQL]*", "Q", false},
        {"level?.zql", "level1.zql", true},
        {"level?.zql", "level.zql", false},
        {"save.*", "save", true},  // "name.*" finds the name without extension
        {"save.*", "save.dat", true},
        {"save.*", "saves", false},
        {"a\\b", "a\\b", true},
        {"", "x", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.pattern) + " ~ " + k.name);
        EXPECT_EQ(File_WildcardMatch(k.pattern, k.name), k.match);
    }
}

struct FileCommandsTest : ::testing::Test {
    FileTestTree tree;
    std::string dir;

    void SetUp() override
    {
        dir = tree.save + "levels/";
        FileTestTree::Put(dir + "a.zql", "A");
        FileTestTree::Put(dir + "b.ZQL", "B");
        FileTestTree::Put(dir + "notes.txt", "N");
        FileTestTree::Put(dir + ".secret.zql", "S");
        FileTestTree::Put(dir + "[ZQL] 3/inner.zql", "I");
        std::filesystem::create_directories(dir + "pack.zql");
        FileTestTree::Put(dir + "locked.zql", "L");
        chmod((dir + "locked.zql").c_str(), 0444);
        FileTestTree::Put(tree.game + "levels/c.zql", "C");
    }

    static void Add(const char* name, void* list) { static_cast<std::vector<std::string>*>(list)->push_back(name); }
    std::vector<std::string> Find(const std::string& p1, const std::string& p2, int32_t attributes)
    {
        std::vector<std::string> names;
        const int32_t n = Command_FindFiles(p1.empty() ? nullptr : p1.c_str(), p2.empty() ? nullptr : p2.c_str(),
                                            attributes, Add, &names);
        EXPECT_EQ(n, static_cast<int32_t>(names.size()));
        return names;
    }
    static std::vector<std::string> Sorted(std::vector<std::string> v)
    {
        std::sort(v.begin(), v.end());
        return v;
    }
};

TEST_F(FileCommandsTest, ScanFiltersByAttributesAndKeepsThePatternOrder)
{
    struct Case {
        const char* what;
        const char* mask;
        int32_t attributes;
        std::vector<std::string> names;
    } cases[] = {
        {"plain files", "*.zql", 0, {".secret.zql", "a.zql", "b.ZQL", "locked.zql"}},
        {"folders and files", "*.zql", kFileAttrDirectory,
         {".secret.zql", "a.zql", "b.ZQL", "locked.zql", "pack.zql"}},
        {"hidden only", "*", kFileAttrHidden, {".secret.zql"}},
        {"read-only only", "*", kFileAttrReadOnly, {"locked.zql"}},
        {"archive: every file", "*.zql", kFileAttrArchive, {".secret.zql", "a.zql", "b.ZQL", "locked.zql"}},
        {"volume: nothing", "*", kFileAttrVolume, {}},
        {"bracket folder", "[ZQL] 3", kFileAttrDirectory, {"[ZQL] 3"}},
        {"every entry", "*.*", kFileAttrDirectory,
         {".", "..", ".secret.zql", "[ZQL] 3", "a.zql", "b.ZQL", "locked.zql", "notes.txt", "pack.zql"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(Sorted(Find(dir + k.mask, "", k.attributes)), k.names);
    }
    // Both patterns, the first one's names first; backslashes and a folder
    // written in another letter case are found too.
    const std::vector<std::string> both =
        Find(tree.save + "LEVELS\\a.*", tree.game + "levels/*.zql", 0);
    EXPECT_EQ(both, (std::vector<std::string>{"a.zql", "c.zql"}));
    EXPECT_TRUE(Find(tree.save + "missing/*", "", 0xFF).empty());
}

TEST_F(FileCommandsTest, AttributesOfTheFirstMatch)
{
    EXPECT_EQ(Command_FileAttributes((dir + "a.zql").c_str()), kFileAttrArchive);
    EXPECT_EQ(Command_FileAttributes((dir + "locked.zql").c_str()), kFileAttrArchive | kFileAttrReadOnly);
    EXPECT_EQ(Command_FileAttributes((dir + ".secret.zql").c_str()), kFileAttrArchive | kFileAttrHidden);
    EXPECT_EQ(Command_FileAttributes((dir + "pack.zql").c_str()), kFileAttrDirectory);
    EXPECT_EQ(Command_FileAttributes((dir + "[zql] 3").c_str()), kFileAttrDirectory);
    EXPECT_EQ(Command_FileAttributes((dir + "nothing").c_str()), 0);
}

// A zip file of (name, bytes) entries written with libzip.
void WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    int error = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(za, nullptr);
    for (const auto& [name, bytes] : entries) {
        if (!name.empty() && name.back() == '/') {
            ASSERT_GE(zip_dir_add(za, name.c_str(), ZIP_FL_ENC_UTF_8), 0) << name;
            continue;
        }
        // The entries' bytes stay alive until zip_close reads them.
        zip_source_t* src = zip_source_buffer(za, bytes.data(), bytes.size(), 0);
        ASSERT_NE(src, nullptr);
        ASSERT_GE(zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE), 0) << name;
    }
    ASSERT_EQ(zip_close(za), 0);
}

TEST_F(FileCommandsTest, UnzipWritesEveryEntryUnderTheFolder)
{
    const std::string archive = tree.save + "pack.zip";
    WriteZip(archive, {{"a.txt", "alpha"}, {"maps/", ""}, {"maps/b.txt", std::string(200000, 'b')}, {"empty.txt", ""}});
    const std::string out = tree.save + "out";
    char table[3][256];
    memset(table, 'x', sizeof table);
    EXPECT_EQ(Command_Unzip(archive.c_str(), out.c_str(), &table[0][0], 256, 3), 4);
    EXPECT_EQ(FileTestTree::Get(out + "/a.txt"), "alpha");
    EXPECT_EQ(FileTestTree::Get(out + "/maps/b.txt"), std::string(200000, 'b'));
    EXPECT_FALSE(FileTestTree::Exists(out + "/empty.txt")) << "an entry of size 0 is not written";
    EXPECT_EQ(std::string(table[0]), out + "/a.txt");
    EXPECT_EQ(std::string(table[1]), "");
    EXPECT_EQ(std::string(table[2]), out + "/maps/b.txt");
    EXPECT_EQ(tree.console.text, "");
}

TEST_F(FileCommandsTest, UnzipRefusesEntriesThatLeaveTheFolder)
{
    const std::string archive = tree.save + "evil.zip";
    const std::vector<std::string> refused = {"../escape.txt", "/abs.txt",       "sub/../../up.txt",
                                              "..\\back.txt",  "C:\\drive.txt", "sub/..", "\\root.txt"};
    std::vector<std::pair<std::string, std::string>> entries;
    for (const std::string& r : refused) entries.emplace_back(r, "bad");
    entries.emplace_back("ok/..data.txt", "fine");  // ".." only as part of a name
    WriteZip(archive, entries);
    const std::string out = tree.save + "deep/out";
    EXPECT_EQ(Command_Unzip(archive.c_str(), out.c_str()), static_cast<int32_t>(entries.size()));
    EXPECT_EQ(FileTestTree::Get(out + "/ok/..data.txt"), "fine");
    // Nothing else was written anywhere in the tree.
    int files = 0;
    for (auto& e : std::filesystem::recursive_directory_iterator(tree.root))
        if (e.is_regular_file() && e.path().string().find("/deep/") != std::string::npos) ++files;
    EXPECT_EQ(files, 1);
    for (const char* name : {"escape.txt", "abs.txt", "up.txt", "back.txt", "drive.txt", "root.txt"}) {
        SCOPED_TRACE(name);
        for (auto& e : std::filesystem::recursive_directory_iterator(tree.root))
            EXPECT_EQ(e.path().filename().string().find(name), std::string::npos) << e.path();
    }
    size_t failures = 0;
    for (size_t at = 0; (at = tree.console.text.find("UNZIP: Failed to write compressed file entry :o", at)) !=
                        std::string::npos;
         ++at)
        ++failures;
    EXPECT_EQ(failures, refused.size());
}

TEST_F(FileCommandsTest, AnArchiveThatCannotBeOpenedGivesZero)
{
    FileTestTree::Put(tree.save + "broken.zip", "not a zip at all");
    const std::string name = tree.save + "broken.zip";
    EXPECT_EQ(Command_Unzip(name.c_str(), (tree.save + "x").c_str()), 0);
    EXPECT_EQ(tree.console.text, "Unable to open " + name + " for decompression\n");
    EXPECT_EQ(Command_Unzip((tree.save + "absent.zip").c_str(), (tree.save + "x").c_str()), 0);
}

}  // namespace
