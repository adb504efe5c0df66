// The legacy single-file built-ins: one stream at a time, names through the
// same resolvers as every other file built-in, CR LF line ends.
#include "Files_Support.h"

namespace files_test {
namespace {

struct LegacyTest : FilesTest {};

TEST_F(LegacyTest, WritesGoToTheSaveAreaAndReadBack)
{
    Call("file_open_write", {S("Legacy\\out.txt")});
    Call("file_write_string", {S("one\ntwo")});
    Call("file_writeln");
    Call("file_write_real", {N(2.5)});
    Call("file_writeln");
    Call("file_write_string", {N(7)});
    Call("file_close");
    EXPECT_EQ(FileTestTree::Get(Save("Legacy/out.txt")), "one\r\ntwo\r\n    2.5000\r\n7");
    EXPECT_FALSE(FileTestTree::Exists(tree.home + "/Legacy"));

    Call("file_open_read", {S("Legacy\\out.txt")});
    EXPECT_EQ(Call("file_read_string").Text(), "one");
    EXPECT_EQ(Call("file_readln").Text(), "two\n");
    EXPECT_EQ(Call("file_read_real").Num(), 2.5);
    EXPECT_EQ(Call("file_eof").Num(), 0);
    EXPECT_EQ(Call("file_readln").Text(), "\n");
    EXPECT_EQ(Call("file_read_string").Text(), "7");
    EXPECT_EQ(Call("file_eof").Num(), 1);
    EXPECT_EQ(Call("file_read_string").Text(), "");
    Call("file_close");
    EXPECT_TRUE(NoReports());
}

TEST_F(LegacyTest, ReadsTheGameFolderAndAppendsToACopy)
{
    FileTestTree::Put(Game("notes.txt"), "line\r\n");
    Call("file_open_read", {S("notes.txt")});
    EXPECT_EQ(Call("file_read_string").Text(), "line");
    EXPECT_EQ(Call("file_eof").Num(), 1);

    // Opening another stream closes the first.
    Call("file_open_append", {S("notes.txt")});
    EXPECT_TRUE(Call("file_read_string").IsUndefined());
    EXPECT_TRUE(TakeReport("File not opened for reading."));
    Call("file_write_string", {S("more")});
    Call("file_close");
    EXPECT_EQ(FileTestTree::Get(Save("notes.txt")), "line\r\nmore");
    EXPECT_EQ(FileTestTree::Get(Game("notes.txt")), "line\r\n");

    // A line longer than the stream reader takes is read in pieces.
    FileTestTree::Put(Game("long.txt"), std::string(1500, 'x'));
    Call("file_open_read", {S("long.txt")});
    EXPECT_EQ(Call("file_read_string").Text().size(), 1023u);
    EXPECT_EQ(Call("file_readln").Text().size(), 477u);
}

TEST_F(LegacyTest, MisuseIsReported)
{
    struct Case {
        const char* builtin;
        std::vector<RValue> args;
        const char* report;
    } cases[] = {
        {"file_read_string", {}, "File not opened for reading."},
        {"file_readln", {}, "File not opened for reading."},
        {"file_read_real", {}, "File not opened for reading."},
        {"file_eof", {}, "File is not opened for reading."},
        {"file_write_string", {S("x")}, "File not opened for writing."},
        {"file_write_real", {N(1)}, "File not opened for writing."},
        {"file_writeln", {}, "File not opened for writing."},
        {"file_open_write", {S(tree.root + "/outside.txt")}, "Error opening file for writing."},
        {"file_open_append", {S(tree.root + "/outside.txt")}, "Error opening file for appending."},
        {"file_open_read", {S("missing.txt")}, nullptr},
        {"file_close", {}, nullptr},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.builtin);
        Call(c.builtin, std::move(c.args));
        if (c.report) EXPECT_TRUE(TakeReport(c.report));
        else EXPECT_TRUE(NoReports());
    }
    EXPECT_FALSE(FileTestTree::Exists(tree.root + "/outside.txt"));
    EXPECT_EQ(g_TextFileState[0], eTextFile_Closed);
}

}  // namespace
}  // namespace files_test
