// Binary files: the three modes, where a changed file is written, growing
// past the end, rewrite, the id limit and the misuse reports.
#include "Files_Support.h"

namespace files_test {
namespace {

struct BinaryFilesTest : FilesTest {
    int Open(const std::string& name, int mode) { return (int)Call("file_bin_open", {S(name), N(mode)}).Num(); }
    double Size(int id) { return Call("file_bin_size", {N(id)}).Num(); }
    double Position(int id) { return Call("file_bin_position", {N(id)}).Num(); }
    int ReadByte(int id) { return (int)Call("file_bin_read_byte", {N(id)}).Num(); }
    void WriteByte(int id, double b) { Call("file_bin_write_byte", {N(id), N(b)}); }
};

TEST_F(BinaryFilesTest, ModesOnAMissingFile)
{
    EXPECT_EQ(Open("nothing.bin", 0), -1);
    EXPECT_EQ(TakeDebug(), "Error opening binary file nothing.bin\n");
    for (int mode : {1, 2, 7}) {
        SCOPED_TRACE(mode);
        const std::string name = "sub/m" + std::to_string(mode) + ".bin";
        const int id = Open(name, mode);
        ASSERT_GE(id, 1);
        EXPECT_EQ(Size(id), 0);
        WriteByte(id, 0x141);  // the low byte
        WriteByte(id, 7);
        EXPECT_FALSE(FileTestTree::Exists(Save(name)));
        Call("file_bin_close", {N(id)});
        EXPECT_EQ(FileTestTree::Get(Save(name)), std::string("A\x07", 2));
    }
}

TEST_F(BinaryFilesTest, ReadingModeReadsTheSaveAreaFirstAndWritesNothing)
{
    FileTestTree::Put(Game("d.bin"), "game");
    FileTestTree::Put(Save("d.bin"), "sv");
    const int id = Open("d.bin", 0);
    EXPECT_EQ(Size(id), 2);
    WriteByte(id, 'X');  // ignored in reading mode
    EXPECT_EQ(ReadByte(id), 's');
    EXPECT_EQ(ReadByte(id), 'v');
    EXPECT_EQ(ReadByte(id), 0);
    EXPECT_TRUE(TakeReport("Error reading byte."));
    Call("file_bin_close", {N(id)});
    EXPECT_EQ(FileTestTree::Get(Save("d.bin")), "sv");
}

TEST_F(BinaryFilesTest, AGameFileChangedInReadWriteModeLandsInTheSaveArea)
{
    FileTestTree::Put(Game("Level/x.zqol"), "abcd");
    const int id = Open("Level\\x.zqol", 2);
    ASSERT_GE(id, 1);
    EXPECT_EQ(Size(id), 4);
    EXPECT_EQ(ReadByte(id), 'a');
    WriteByte(id, 'B');
    EXPECT_EQ(Position(id), 2);
    Call("file_bin_close", {N(id)});
    EXPECT_EQ(FileTestTree::Get(Save("Level/x.zqol")), "aBcd");
    EXPECT_EQ(FileTestTree::Get(Game("Level/x.zqol")), "abcd");
}

TEST_F(BinaryFilesTest, SeekPastTheEndThenWriteFillsTheGapWithZeros)
{
    const int id = Open("gap.bin", 1);
    WriteByte(id, 1);
    Call("file_bin_seek", {N(id), N(5)});
    EXPECT_EQ(Position(id), 5);
    EXPECT_EQ(Size(id), 1);  // seeking alone does not grow the file
    WriteByte(id, 2);
    EXPECT_EQ(Size(id), 6);
    Call("file_bin_seek", {N(id), N(-4)});
    EXPECT_EQ(Position(id), 0);
    Call("file_bin_close", {N(id)});
    EXPECT_EQ(FileTestTree::Get(Save("gap.bin")), std::string("\x01\0\0\0\0\x02", 6));
}

TEST_F(BinaryFilesTest, ManySmallWritesMakeOneFile)
{
    const int id = Open("big.bin", 1);
    for (int i = 0; i < 100000; ++i) WriteByte(id, i);
    EXPECT_EQ(Size(id), 100000);
    Call("file_bin_close", {N(id)});
    const std::string bytes = FileTestTree::Get(Save("big.bin"));
    ASSERT_EQ(bytes.size(), 100000u);
    for (int i : {0, 255, 256, 99999}) EXPECT_EQ((uint8_t)bytes[i], (uint8_t)i) << i;
}

TEST_F(BinaryFilesTest, RewriteWritesBackAndStartsEmpty)
{
    FileTestTree::Put(Game("r.bin"), "xyz");
    const int id = Open("r.bin", 2);
    WriteByte(id, 'Q');
    Call("file_bin_rewrite", {N(id)});
    // The change made before the rewrite was written back then.
    EXPECT_EQ(FileTestTree::Get(Save("r.bin")), "Qyz");
    EXPECT_EQ(Size(id), 0);
    EXPECT_EQ(Position(id), 0);
    WriteByte(id, 'k');
    EXPECT_EQ(ReadByte(id), 0);  // the rewritten file is in writing mode
    EXPECT_TRUE(TakeReport("Error reading byte."));
    Call("file_bin_close", {N(id)});
    EXPECT_EQ(FileTestTree::Get(Save("r.bin")), "k");
}

TEST_F(BinaryFilesTest, ThirtyOneIdsAtMost)
{
    FileTestTree::Put(Game("a.bin"), "a");
    for (int i = 1; i <= 31; ++i) ASSERT_EQ(Open("a.bin", 0), i);
    EXPECT_EQ(Open("a.bin", 0), -1);
    EXPECT_TRUE(TakeReport("Cannot open another file (maximum exceeded)."));
    Call("file_bin_close", {N(4)});
    EXPECT_EQ(Open("a.bin", 0), 4);
}

TEST_F(BinaryFilesTest, UnopenedIdsAreReported)
{
    const int open = Open("o.bin", 1);
    Call("file_bin_close", {N(open)});
    struct Case {
        const char* builtin;
        std::vector<RValue> args;
        const char* report;
    } cases[] = {
        {"file_bin_position", {N(open)}, "File is not opened."},
        {"file_bin_size", {N(0)}, "File is not opened."},
        {"file_bin_seek", {N(32), N(0)}, "File is not opened."},
        {"file_bin_read_byte", {N(-1)}, "File is not opened."},
        {"file_bin_write_byte", {N(3), N(1)}, "File is not opened."},
        {"file_bin_close", {N(open)}, "Trying to close unopened file."},
        {"file_bin_rewrite", {N(2)}, "Trying to rewrite unopened file."},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.builtin);
        EXPECT_TRUE(Call(c.builtin, std::move(c.args)).IsUndefined());
        EXPECT_TRUE(TakeReport(c.report));
    }
    EXPECT_TRUE(ScriptErrors().empty());
}

}  // namespace
}  // namespace files_test
