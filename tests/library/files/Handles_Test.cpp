// The handle layer under the file built-ins: open modes, positions, the end
// marker, line-end conversion and number reading.
#include <cmath>
#include <cstring>

#include "Files_Support.h"
#include "runtime/MemoryManager.h"

namespace files_test {
namespace {

struct HandlesTest : FilesTest {};

TEST_F(HandlesTest, OpenModes)
{
    FileTestTree::Put(Game("m.txt"), "\xEF\xBB\xBFtext");
    const std::string existing = Game("m.txt"), missing = Save("none.txt");
    struct Case {
        std::string name;
        const char* mode;
        bool opens;
        int64_t size, position;
        bool writes;
    } cases[] = {
        {existing, "r", true, 7, 0, false},
        {existing, "rt", true, 7, 3, false},  // text mode skips the mark
        {existing, "tr", true, 7, 3, false},  // letters in any order
        {existing, "rb", true, 7, 0, false},
        {existing, "a+", true, 7, 7, true},
        {existing, "at", true, 7, 7, true},
        {existing, "w", true, 0, 0, true},
        {existing, "rw", true, 7, 0, true},
        {existing, "r+", true, 7, 0, true},
        {missing, "r", false, 0, 0, false},
        {missing, "rt", false, 0, 0, false},
        {missing, "rw", true, 0, 0, true},
        {missing, "a", true, 0, 0, true},
        {missing, "wb+", true, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " " + c.mode);
        LoadSaveFile* f = LoadSave_fopen(c.name.c_str(), c.mode);
        ASSERT_EQ(f != nullptr, c.opens);
        if (!f) continue;
        EXPECT_EQ(f->size, c.size);
        EXPECT_EQ(LoadSave_ftell(f), c.position);
        EXPECT_EQ(f->write != 0 && f->name != nullptr, c.writes);
        f->write = 0;  // nothing is written back here
        LoadSave_fclose(f);
    }
    // A mark in a file of two bytes or less is left alone.
    FileTestTree::Put(Game("short.txt"), "\xEF\xBB");
    LoadSaveFile* f = LoadSave_fopen(Game("short.txt").c_str(), "rt");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(LoadSave_ftell(f), 0);
    LoadSave_fclose(f);
}

TEST_F(HandlesTest, SeekOriginsAndTheEndMarker)
{
    LoadSaveFile* f = LoadSave_OpenMemory("ab\xFF\r", 4);
    struct Case {
        int64_t offset;
        int origin;
        int64_t position;
    } seeks[] = {
        {2, SEEK_SET, 2}, {-5, SEEK_SET, 0}, {9, SEEK_SET, 9}, {-3, SEEK_CUR, 6},
        {-100, SEEK_CUR, 0}, {-1, SEEK_END, 3}, {2, SEEK_END, 6}, {1, 7, 6},
    };
    for (const Case& s : seeks) EXPECT_EQ(LoadSave_fseek(f, s.offset, s.origin), s.position) << s.offset;

    LoadSave_fseek(f, 0, SEEK_SET);
    std::vector<int> got;
    for (int i = 0; i < 6; ++i) got.push_back(LoadSave_fgetc(f));
    // A 0xFF byte and the end read the same; the position moves on regardless.
    EXPECT_EQ(got, (std::vector<int>{'a', 'b', 0xFF, '\r', 0xFF, 0xFF}));
    EXPECT_EQ(LoadSave_ftell(f), 6);
    EXPECT_TRUE(LoadSave_feof(f));

    LoadSave_fseek(f, 3, SEEK_SET);
    EXPECT_TRUE(LoadSave_feoln(f));
    EXPECT_FALSE(LoadSave_feof(f));
    LoadSave_fseek(f, 1, SEEK_SET);
    EXPECT_FALSE(LoadSave_feoln(f));

    char two[2];
    LoadSave_fseek(f, 3, SEEK_SET);
    EXPECT_EQ(LoadSave_fread(two, 2, 1, f), 0u);  // only one byte left: no whole item
    EXPECT_EQ(LoadSave_fread(two, 1, 2, f), 1u);
    LoadSave_fclose(f);
}

TEST_F(HandlesTest, PutsCountsTheBytesItWrites)
{
    struct Case {
        const char* text;
        std::string bytes;
    } cases[] = {
        {"\nx", "\r\nx"}, {"a\r\nb\n", "a\r\nb\r\n"}, {"\r\r\n\n", "\r\r\n\r\n"}, {"", ""}, {"plain", "plain"},
    };
    for (const Case& c : cases) {
        LoadSaveFile* f = LoadSave_OpenMemory(nullptr, 0);
        EXPECT_EQ(LoadSave_fputs(f, c.text), (int64_t)c.bytes.size()) << c.text;
        EXPECT_EQ(std::string((const char*)f->data, (size_t)f->size), c.bytes);
        LoadSave_fclose(f);
    }
}

TEST_F(HandlesTest, ReadRealStopsAtTheFilesEnd)
{
    struct Case {
        std::string bytes;
        double value;
        int32_t used;
        int64_t position;
    } cases[] = {
        {"  42", 42, 2, 4},
        {"\t\n-1.5e3x", -1500, 6, 8},
        {"1e", 1, 1, 1},         // an exponent without digits is not taken
        {"inf", INFINITY, 3, 3},
        {"  abc", 0, 0, 2},      // blanks are passed even when no number follows
        {"", 0, 0, 0},
        {std::string("12\0 3", 5), 12, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        LoadSaveFile* f = LoadSave_OpenMemory(c.bytes.data(), c.bytes.size());
        double v = -1;
        EXPECT_EQ(LoadSave_ReadReal(f, &v), c.used);
        EXPECT_EQ(v, c.value);
        EXPECT_EQ(LoadSave_ftell(f), c.position);
        LoadSave_fclose(f);
    }
    // A number that ends exactly at the last byte is read from the file's
    // bytes only, never from what lies after them in memory.
    LoadSaveFile* f = LoadSave_OpenMemory("7", 1);
    f->data = static_cast<uint8_t*>(LX_REALLOC(f->data, 8));
    memcpy(f->data + 1, "99999", 6);
    f->capacity = 8;
    double v = 0;
    LoadSave_ReadReal(f, &v);
    EXPECT_EQ(v, 7);
    LoadSave_fclose(f);
}

TEST_F(HandlesTest, CloseWritesBackIntoTheSaveArea)
{
    FileTestTree::Put(Game("g.dat"), "1234");
    LoadSaveFile* f = LoadSave_fopen(Game("g.dat").c_str(), "rw");
    ASSERT_NE(f, nullptr);
    LoadSave_fseek(f, 2, SEEK_SET);
    EXPECT_EQ(LoadSave_fwrite("xyz", 1, 3, f), 3u);
    EXPECT_TRUE(LoadSave_fclose(f));
    EXPECT_EQ(FileTestTree::Get(Save("g.dat")), "12xyz");
    EXPECT_EQ(FileTestTree::Get(Game("g.dat")), "1234");

    // A refused name fails the close, and the handle is freed regardless.
    LoadSaveFile* outside = LoadSave_fopen((tree.root + "/out.dat").c_str(), "w");
    ASSERT_NE(outside, nullptr);
    EXPECT_FALSE(LoadSave_fclose(outside));
    EXPECT_FALSE(FileTestTree::Exists(tree.root + "/out.dat"));
}

}  // namespace
}  // namespace files_test
