// Text files: the reading loop over CR LF and LF files, byte-order marks, the
// writers' line ends and numbers, write-back at close, the id table's limit
// and the misuse reports.
#include "Files_Support.h"

namespace files_test {
namespace {

struct TextFilesTest : FilesTest {
    int Open(const char* builtin, const std::string& name) { return (int)Call(builtin, {S(name)}).Num(); }
    // The usual loop: read a value, then pass the line end.
    std::vector<std::string> ReadLines(int id)
    {
        std::vector<std::string> lines;
        while (Call("file_text_eof", {N(id)}).Num() == 0) {
            lines.push_back(Call("file_text_read_string", {N(id)}).Text());
            Call("file_text_readln", {N(id)});
        }
        return lines;
    }
};

TEST_F(TextFilesTest, ReadingLoopGivesTheLinesOfCrLfAndLfFiles)
{
    struct Case {
        const char* bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\ntwo\n", {"one", "two"}},
        {"one\r\ntwo", {"one", "two"}},  // last line without a line end
        {"a\n\nb\n", {"a", "", "b"}},
        {"\xEF\xBB\xBFmark\r\nnext", {"mark", "next"}},  // the mark is not text
        {"\xEF\xBB\xBF", {}},
        {"x\xFFy\n", {"xy"}},  // 0xFF reads as the end marker and is never kept
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        FileTestTree::Put(Game("lines.txt"), c.bytes);
        const int id = Open("file_text_open_read", "lines.txt");
        ASSERT_GE(id, 1);
        EXPECT_EQ(ReadLines(id), c.lines);
        Call("file_text_close", {N(id)});
    }
    EXPECT_TRUE(NoReports());
}

TEST_F(TextFilesTest, ReadStringLeavesTheLineEndAndReadlnTakesIt)
{
    FileTestTree::Put(Game("t.txt"), "ab\r\ncd");
    const int id = Open("file_text_open_read", "t.txt");
    EXPECT_EQ(Call("file_text_read_string", {N(id)}).Text(), "ab");
    EXPECT_EQ(Call("file_text_eoln", {N(id)}).Num(), 1);
    EXPECT_EQ(Call("file_text_read_string", {N(id)}).Text(), "");  // still at the line end
    EXPECT_EQ(Call("file_text_readln", {N(id)}).Text(), "\r\n");
    EXPECT_EQ(Call("file_text_eoln", {N(id)}).Num(), 0);
    EXPECT_EQ(Call("file_text_readln", {N(id)}).Text(), "cd");
    EXPECT_EQ(Call("file_text_eof", {N(id)}).Num(), 1);
    EXPECT_EQ(Call("file_text_eoln", {N(id)}).Num(), 1);
    EXPECT_EQ(Call("file_text_readln", {N(id)}).Text(), "");
}

TEST_F(TextFilesTest, ReadRealParsesNumbersAcrossBlanksAndLines)
{
    FileTestTree::Put(Game("n.txt"), "  12.5 -3e2\n0x10 7abc\r\n.25");
    const int id = Open("file_text_open_read", "n.txt");
    std::vector<double> got;
    for (int i = 0; i < 5; ++i) got.push_back(Call("file_text_read_real", {N(id)}).Num());
    EXPECT_EQ(got, (std::vector<double>{12.5, -300, 16, 7, 0}));  // "abc" is no number: 0
    EXPECT_EQ(Call("file_text_read_string", {N(id)}).Text(), "abc");
    Call("file_text_readln", {N(id)});
    EXPECT_EQ(Call("file_text_read_real", {N(id)}).Num(), 0.25);  // the file ends right after the number
    EXPECT_EQ(Call("file_text_eof", {N(id)}).Num(), 1);
}

TEST_F(TextFilesTest, FromStringKeepsTheMarkAndIsNeverWritten)
{
    const int id = Open("file_text_open_from_string", "\xEF\xBB\xBFhi\nthere");
    ASSERT_GE(id, 1);
    EXPECT_EQ(Call("file_text_read_string", {N(id)}).Text(), "\xEF\xBB\xBFhi");
    Call("file_text_readln", {N(id)});
    EXPECT_EQ(Call("file_text_read_string", {N(id)}).Text(), "there");
    Call("file_text_close", {N(id)});
    EXPECT_TRUE(std::filesystem::is_empty(tree.home));  // no save area was made

    EXPECT_EQ(Call("file_text_open_from_string", {N(5)}).Num(), -1);
    EXPECT_EQ(TakeDebug(), "ERROR!!! :: wrong type for filename\n");
}

TEST_F(TextFilesTest, WritersTurnLineFeedsIntoCrLf)
{
    struct Case {
        std::vector<std::pair<const char*, RValue>> calls;  // builtin, argument (undefined: none)
        std::string bytes;
    } cases[] = {
        {{{"file_text_write_string", S("a\nb")}}, "a\r\nb"},
        {{{"file_text_write_string", S("a\r\nb")}}, "a\r\nb"},
        {{{"file_text_write_string", S("\n\n")}}, "\r\n\r\n"},
        {{{"file_text_write_string", S("a"), }, {"file_text_writeln", U()}, {"file_text_write_string", S("b")}},
         "a\r\nb"},
        {{{"file_text_write_real", N(0.5)}, {"file_text_write_real", N(1e20)}, {"file_text_write_real", N(-3)}},
         "0.5 1e+20 -3 "},
        {{{"file_text_write_string", N(12)}}, "12"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        const int id = Open("file_text_open_write", "out/w.txt");
        ASSERT_GE(id, 1);
        for (auto& [builtin, arg] : c.calls) {
            if (arg.kind == VALUE_UNDEFINED) Call(builtin, {N(id)});
            else Call(builtin, {N(id), arg});
        }
        Call("file_text_close", {N(id)});
        EXPECT_EQ(FileTestTree::Get(Save("out/w.txt")), c.bytes);
    }
}

TEST_F(TextFilesTest, WrittenBytesReachTheSaveAreaOnlyAtClose)
{
    FileTestTree::Put(Game("cfg.txt"), "old");
    const int w = Open("file_text_open_write", "cfg.txt");
    Call("file_text_write_string", {N(w), S("new")});
    // Until the close, readers see the old file (here the game's own).
    const int r = Open("file_text_open_read", "cfg.txt");
    EXPECT_EQ(Call("file_text_read_string", {N(r)}).Text(), "old");
    EXPECT_FALSE(FileTestTree::Exists(Save("cfg.txt")));
    Call("file_text_close", {N(w)});
    EXPECT_EQ(FileTestTree::Get(Save("cfg.txt")), "new");
    EXPECT_EQ(FileTestTree::Get(Game("cfg.txt")), "old");
    const int again = Open("file_text_open_read", "cfg.txt");  // the save area's copy comes first
    EXPECT_EQ(Call("file_text_read_string", {N(again)}).Text(), "new");
}

TEST_F(TextFilesTest, AppendExtendsTheGamesFileInTheSaveArea)
{
    FileTestTree::Put(Game("Level/log.txt"), "first\r\n");
    const int id = Open("file_text_open_append", "Level\\log.txt");
    ASSERT_GE(id, 1);
    Call("file_text_write_string", {N(id), S("second\n")});
    Call("file_text_close", {N(id)});
    EXPECT_EQ(FileTestTree::Get(Save("Level/log.txt")), "first\r\nsecond\r\n");
    EXPECT_EQ(FileTestTree::Get(Game("Level/log.txt")), "first\r\n");

    // A file missing everywhere starts empty.
    const int fresh = Open("file_text_open_append", "new/log.txt");
    Call("file_text_write_string", {N(fresh), S("x")});
    Call("file_text_close", {N(fresh)});
    EXPECT_EQ(FileTestTree::Get(Save("new/log.txt")), "x");
}

TEST_F(TextFilesTest, ThirtyOneIdsAtMost)
{
    FileTestTree::Put(Game("r.txt"), "r");
    std::vector<int> ids;
    for (int i = 0; i < 31; ++i) ids.push_back(Open(i % 2 ? "file_text_open_read" : "file_text_open_write", "r.txt"));
    for (int i = 0; i < 31; ++i) EXPECT_EQ(ids[i], i + 1);
    EXPECT_EQ(Open("file_text_open_read", "r.txt"), -1);
    EXPECT_TRUE(TakeReport("Cannot open another file (maximum exceeded)."));
    EXPECT_EQ(Open("file_text_open_from_string", "x"), -1);
    EXPECT_TRUE(TakeReport("Cannot open another file (maximum exceeded)."));
    // A closed id is the lowest free one again.
    Call("file_text_close", {N(7)});
    EXPECT_EQ(Open("file_text_open_read", "r.txt"), 7);
    // The binary table is separate.
    EXPECT_EQ(Call("file_bin_open", {S("r.txt"), N(0)}).Num(), 1);
}

TEST_F(TextFilesTest, MisuseIsReportedAndChangesNothing)
{
    FileTestTree::Put(Game("r.txt"), "r");
    const int r = Open("file_text_open_read", "r.txt");
    const int w = Open("file_text_open_write", "w.txt");
    struct Case {
        const char* builtin;
        std::vector<RValue> args;
        const char* report;  // null: nothing reported
    } cases[] = {
        {"file_text_read_string", {N(w)}, "File is not opened for reading."},
        {"file_text_readln", {N(0)}, "File is not opened for reading."},
        {"file_text_read_real", {N(40)}, "File is not opened for reading."},
        {"file_text_eof", {N(9)}, "File is not opened for reading."},
        {"file_text_write_string", {N(r), S("x")}, "File not opened for writing."},
        {"file_text_writeln", {N(-1)}, "File not opened for writing."},
        {"file_text_write_real", {N(12), N(1)}, "File not opened for writing."},
        {"file_text_close", {N(0)}, "Trying to close text file that has not been opened."},
        {"file_text_close", {N(32)}, "Trying to close text file that has not been opened."},
        {"file_text_close", {N(20)}, nullptr},  // inside the range, never opened
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.builtin);
        Out out = Call(c.builtin, std::move(c.args));
        EXPECT_TRUE(out.IsUndefined());
        if (c.report) EXPECT_TRUE(TakeReport(c.report));
        else EXPECT_TRUE(NoReports());
    }
    EXPECT_EQ(Call("file_text_read_string", {N(r)}).Text(), "r");
    Call("file_text_close", {N(w)});
    EXPECT_EQ(FileTestTree::Get(Save("w.txt")), "");
    EXPECT_TRUE(ScriptErrors().empty());
}

TEST_F(TextFilesTest, FailedOpensGiveMinusOneAndTheirConsoleLine)
{
    EXPECT_EQ(Open("file_text_open_read", "missing.txt"), -1);
    EXPECT_EQ(TakeDebug(), "ERROR!!! :: Failed to open file: missing.txt\n");
    // A folder is no file.
    std::filesystem::create_directories(Game("dir.txt"));
    EXPECT_EQ(Open("file_text_open_read", "dir.txt"), -1);
    // Outside both places nothing is written.
    EXPECT_EQ(Open("file_text_open_write", tree.root + "/elsewhere.txt"), -1);
    EXPECT_FALSE(FileTestTree::Exists(tree.root + "/elsewhere.txt"));
    EXPECT_TRUE(NoReports());
}

TEST_F(TextFilesTest, FilesLeftOpenForWritingAreKeptAtShutdown)
{
    const int id = Open("file_text_open_write", "left.txt");
    Call("file_text_write_string", {N(id), S("kept")});
    const int bin = (int)Call("file_bin_open", {S("left.bin"), N(1)}).Num();
    Call("file_bin_write_byte", {N(bin), N(65)});
    File_FreeAll();
    EXPECT_EQ(FileTestTree::Get(Save("left.txt")), "kept");
    EXPECT_EQ(FileTestTree::Get(Save("left.bin")), "A");
    for (int i = 0; i < kFileTableSize; ++i) {
        EXPECT_EQ(g_TextFileState[i], eTextFile_Closed);
        EXPECT_EQ(g_BinaryFileUsed[i], 0);
        EXPECT_EQ(g_TextFiles[i].name, nullptr);
    }
}

}  // namespace
}  // namespace files_test
