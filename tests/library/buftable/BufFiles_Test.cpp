// Buffers saved and loaded: the save area before the game folder, regions,
// the asynchronous group saves and loads and their checks.
#include <cstring>

#include "BufTable_Support.h"
#include "library/async/Async_Requests.h"

using namespace buftable_test;

namespace {

std::string AllBytes()
{
    std::string s;
    for (int i = 0; i < 256; ++i) s += (char)i;
    return s;
}

}  // namespace

TEST_F(BufTableTest, SavedBufferLoadsBackByteForByte)
{
    const int32_t id = Create(256, eBuffer_Fixed);
    for (int i = 0; i < 256; ++i) Call("buffer_write", {N(id), N(eBuffer_U8), N(i)});
    EXPECT_EQ(0, Call("buffer_save", {N(id), S("Levels\\one\\data.bin")}).Num());
    EXPECT_EQ(AllBytes(), FileTestTree::Get(tree.save + "Levels/one/data.bin"));
    EXPECT_FALSE(FileTestTree::Exists(tree.game + "Levels"));

    const int32_t loaded = (int32_t)Call("buffer_load", {S("Levels/one/data.bin")}).Num();
    IBuffer* b = Buffer_Get(loaded);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(AllBytes(), Bytes(b));
    EXPECT_EQ(eBuffer_Grow, b->m_Type);
    EXPECT_EQ(0, b->m_Position);
    EXPECT_EQ(256, b->m_UsedSize);
    EXPECT_EQ(Call("buffer_md5", {N(id), N(0), N(-1)}).Text(), Call("buffer_md5", {N(loaded), N(0), N(-1)}).Text());
    EXPECT_TRUE(errors().empty());
}

TEST_F(BufTableTest, SaveWritesTheUsedPartOrARegionOfIt)
{
    const int32_t id = Create(1, eBuffer_Grow);
    for (int i = 0; i < 100; ++i) Call("buffer_write", {N(id), N(eBuffer_U8), N('a' + i % 26)});
    EXPECT_EQ(128, Buffer_Get(id)->m_Size);
    Call("buffer_save", {N(id), S("used.bin")});
    EXPECT_EQ(100u, FileTestTree::Get(tree.save + "used.bin").size());

    Call("buffer_save_ext", {N(id), S("region.bin"), N(2), N(3)});
    EXPECT_EQ("cde", FileTestTree::Get(tree.save + "region.bin"));
    // A region past the used part is cut at its end.
    Call("buffer_save_ext", {N(id), S("tail.bin"), N(98), N(50)});
    EXPECT_EQ("uv", FileTestTree::Get(tree.save + "tail.bin"));

    // A buffer created with a size and never written saves all of it.
    const int32_t blank = Create(16, eBuffer_Grow);
    Call("buffer_save", {N(blank), S("blank.bin")});
    EXPECT_EQ(std::string(16, '\0'), FileTestTree::Get(tree.save + "blank.bin"));
    // An empty buffer saves an empty file.
    const int32_t empty = Create(0, eBuffer_Grow);
    Call("buffer_save", {N(empty), S("empty.bin")});
    EXPECT_TRUE(FileTestTree::Exists(tree.save + "empty.bin"));
    EXPECT_EQ("", FileTestTree::Get(tree.save + "empty.bin"));
    EXPECT_TRUE(errors().empty());
}

TEST_F(BufTableTest, LoadTakesTheSaveAreaCopyBeforeTheGameFolder)
{
    FileTestTree::Put(tree.game + "both.bin", "GAME");
    FileTestTree::Put(tree.save + "both.bin", "SAVED!");
    FileTestTree::Put(tree.game + "Sub/game_only.bin", "from the game");

    const int32_t both = (int32_t)Call("buffer_load", {S("both.bin")}).Num();
    ASSERT_NE(nullptr, Buffer_Get(both));
    EXPECT_EQ("SAVED!", Bytes(Buffer_Get(both)));
    EXPECT_EQ(6, Call("buffer_get_size", {N(both)}).Num());

    // Names are matched without regard to letter case in the game folder.
    const int32_t game = (int32_t)Call("buffer_load", {S("sub\\GAME_ONLY.bin")}).Num();
    ASSERT_NE(nullptr, Buffer_Get(game));
    EXPECT_EQ("from the game", Bytes(Buffer_Get(game)));
    EXPECT_TRUE(errors().empty());

    // An empty file gives an empty buffer.
    FileTestTree::Put(tree.save + "nothing.bin", "");
    const int32_t nothing = (int32_t)Call("buffer_load", {S("nothing.bin")}).Num();
    ASSERT_NE(nullptr, Buffer_Get(nothing));
    EXPECT_EQ(0, Buffer_Get(nothing)->m_Size);

    const int32_t count = Buffer_Count();
    for (const char* name : {"missing.bin", "http://example.com/both.bin", "../outside.bin"}) {
        Out out = Call("buffer_load", {S(name)});
        EXPECT_EQ(std::string("Cannot load buffer file ") + name, TakeError());
        EXPECT_EQ(-1, out.Num());
    }
    EXPECT_EQ(count, Buffer_Count());
}

TEST_F(BufTableTest, LoadIntoAnExistingBuffer)
{
    FileTestTree::Put(tree.save + "abc.bin", "ABCDEFGH");
    struct Case {
        int32_t kind, size;
        const char* builtin;
        std::vector<double> numbers;  // after the buffer and the name
        std::string want;
    } cases[] = {
        // whole file at an offset: a fixed buffer keeps its size
        {eBuffer_Fixed, 6, "buffer_load_ext", {2}, std::string("\0\0ABCD", 6)},
        // a grow buffer grows to hold it
        {eBuffer_Grow, 4, "buffer_load_ext", {2}, std::string("\0\0ABCDEFGH", 10)},
        // a wrap buffer runs round its end
        {eBuffer_Wrap, 6, "buffer_load_ext", {4}, "CDEFGH"},
        // source offset 3, 2 bytes, destination 1
        {eBuffer_Fixed, 4, "buffer_load_partial", {3, 2, 1}, std::string("\0DE\0", 4)},
        // a count below 0 means the rest of the file
        {eBuffer_Grow, 1, "buffer_load_partial", {5, -1, 0}, "FGH"},
        // an offset past the end of a fixed buffer loads nothing
        {eBuffer_Fixed, 4, "buffer_load_ext", {9}, std::string(4, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.builtin) + " " + c.want);
        const int32_t id = Create(c.size, c.kind);
        std::vector<RValue> args{N(id), S("abc.bin")};
        for (double n : c.numbers) args.push_back(N(n));
        EXPECT_EQ(VALUE_UNDEFINED, Call(c.builtin, std::move(args)).Kind());
        EXPECT_EQ(c.want, Bytes(Buffer_Get(id)));
        Buffer_Free(id);
    }
    // A missing file changes nothing and reports nothing.
    const int32_t id = Create(3, eBuffer_Grow);
    Call("buffer_load_ext", {N(id), S("missing.bin"), N(0)});
    EXPECT_EQ(3, Buffer_Get(id)->m_Size);
    EXPECT_TRUE(errors().empty());
}

// ================================================================ asynchronous

TEST_F(BufTableTest, AsyncSaveOutsideAGroupGoesToTheDefaultFolder)
{
    const int32_t id = Create(8, eBuffer_Fixed);
    Call("buffer_write", {N(id), N(eBuffer_Text), S("abcdefgh")});
    const double first = Call("buffer_save_async", {N(id), S("slot.bin"), N(0), N(8)}).Num();
    Async_Process();
    EXPECT_GE(first, 0);
    EXPECT_EQ("abcdefgh", FileTestTree::Get(tree.save + "default/slot.bin"));

    // The region is kept inside the buffer.
    const double second = Call("buffer_save_async", {N(id), S("part.bin"), N(5), N(100)}).Num();
    Async_Process();
    EXPECT_GT(second, first);
    EXPECT_EQ("fgh", FileTestTree::Get(tree.save + "default/part.bin"));
    Call("buffer_save_async", {N(id), S("rest.bin"), N(-4), N(-1)});
    Async_Process();
    EXPECT_EQ("abcdefgh", FileTestTree::Get(tree.save + "default/rest.bin"));
    Call("buffer_save_async", {N(id), S("none.bin"), N(50), N(4)});
    Async_Process();
    EXPECT_EQ("", FileTestTree::Get(tree.save + "default/none.bin"));
    EXPECT_TRUE(FileTestTree::Exists(tree.save + "default/none.bin"));
    EXPECT_TRUE(errors().empty());
}

TEST_F(BufTableTest, AsyncGroupSaveAndLoad)
{
    const int32_t a = Create(3, eBuffer_Fixed);
    const int32_t b = Create(2, eBuffer_Fixed);
    Call("buffer_write", {N(a), N(eBuffer_Text), S("one")});
    Call("buffer_write", {N(b), N(eBuffer_Text), S("tw")});

    Call("buffer_async_group_begin", {S("profile")});
    EXPECT_EQ(-1, Call("buffer_save_async", {N(a), S("a.dat"), N(0), N(-1)}).Num());
    EXPECT_EQ(-1, Call("buffer_save_async", {N(b), S("b.dat"), N(0), N(-1)}).Num());
    EXPECT_FALSE(FileTestTree::Exists(tree.save + "profile"));  // nothing until the group ends
    EXPECT_GE(Call("buffer_async_group_end", {}).Num(), 0);
    EXPECT_FALSE(FileTestTree::Exists(tree.save + "profile"));  // nor until the next asynchronous stage
    Async_Process();
    EXPECT_EQ("one", FileTestTree::Get(tree.save + "profile/a.dat"));
    EXPECT_EQ("tw", FileTestTree::Get(tree.save + "profile/b.dat"));

    // Loading back: even a fixed buffer grows to hold what was asked for.
    const int32_t into = Create(1, eBuffer_Fixed);
    const int32_t second = Create(0, eBuffer_Grow);
    Call("buffer_async_group_begin", {S("profile")});
    Call("buffer_load_async", {N(into), S("a.dat"), N(2), N(-1)});
    Call("buffer_load_async", {N(second), S("b.dat"), N(0), N(1)});
    EXPECT_EQ(1, Buffer_Get(into)->m_Size);
    EXPECT_GE(Call("buffer_async_group_end", {}).Num(), 0);
    Async_Process();
    EXPECT_EQ(std::string("\0\0one", 5), Bytes(Buffer_Get(into)));
    EXPECT_EQ("t", Bytes(Buffer_Get(second)));

    // Without the group folder the bare name is tried.
    FileTestTree::Put(tree.save + "bare.dat", "bare");
    const int32_t third = Create(0, eBuffer_Grow);
    Call("buffer_load_async", {N(third), S("bare.dat"), N(0), N(-1)});
    Async_Process();
    EXPECT_EQ("bare", Bytes(Buffer_Get(third)));
    EXPECT_TRUE(errors().empty());
}

TEST_F(BufTableTest, AsyncLoadGroupMayNotMixBundleAndSaveData)
{
    FileTestTree::Put(tree.game + "g1.dat", "G1");
    FileTestTree::Put(tree.game + "g2.dat", "G2");
    FileTestTree::Put(tree.save + "s1.dat", "S1");
    const int32_t x = Create(0, eBuffer_Grow);
    const int32_t y = Create(0, eBuffer_Grow);

    Call("buffer_async_group_begin", {S("grp")});
    Call("buffer_load_async", {N(x), S("g1.dat"), N(0), N(-1)});
    Call("buffer_load_async", {N(y), S("g2.dat"), N(0), N(-1)});
    EXPECT_GE(Call("buffer_async_group_end", {}).Num(), 0);
    Async_Process();
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ("G1", Bytes(Buffer_Get(x)));
    EXPECT_EQ("G2", Bytes(Buffer_Get(y)));
    EXPECT_NE(std::string::npos, tree.console.text.find("LOAD: checking file g1.dat\n"));
    EXPECT_NE(std::string::npos, tree.console.text.find("LOAD: numFiles 2, numBundleFiles 2\n"));

    Buffer_Get(x)->Resize(0);
    Call("buffer_async_group_begin", {S("grp")});
    Call("buffer_load_async", {N(x), S("g1.dat"), N(0), N(-1)});
    Call("buffer_load_async", {N(y), S("s1.dat"), N(0), N(-1)});
    Out refused = Call("buffer_async_group_end", {});
    EXPECT_EQ("Do not mix buffer loads from bundle and savedata in one group.", TakeError());
    EXPECT_EQ(-1, refused.Num());
    EXPECT_EQ(0, Buffer_Get(x)->m_Size);
    EXPECT_NE(std::string::npos, tree.console.text.find("LOAD: numFiles 2, numBundleFiles 1\n"));
    // The group is closed and the lists are empty again.
    Call("buffer_async_group_begin", {S("next")});
    EXPECT_TRUE(errors().empty());
    Call("buffer_async_group_end", {});
    EXPECT_EQ("no content in group to save", TakeError());
}

TEST_F(BufTableTest, AsyncGroupErrors)
{
    const int32_t id = Create(4, eBuffer_Fixed);
    Call("buffer_async_group_end", {});
    EXPECT_EQ("no matching buffer_group_begin", TakeError());
    for (const char* bad : {"a b", "a\tb", "a/b", "a\\b", "line\n"}) {
        Call("buffer_async_group_begin", {S(bad)});
        EXPECT_EQ("Group name should not contain whitespace or slash characters.", TakeError()) << bad;
    }
    Call("buffer_async_group_begin", {S("one")});
    Call("buffer_async_group_begin", {S("two")});
    EXPECT_EQ("only one buffer group at a time", TakeError());

    Call("buffer_save_async", {N(id), S("a.dat"), N(0), N(-1)});
    Out mixed = Call("buffer_load_async", {N(id), S("a.dat"), N(0), N(-1)});
    EXPECT_EQ("mixing async save and loads in the same group", TakeError());
    EXPECT_EQ(-1, mixed.Num());
    EXPECT_GE(Call("buffer_async_group_end", {}).Num(), 0);
    Async_Process();
    EXPECT_TRUE(FileTestTree::Exists(tree.save + "one/a.dat"));

    Call("buffer_async_group_begin", {S("three")});
    Call("buffer_load_async", {N(id), S("a.dat"), N(0), N(-1)});
    Call("buffer_save_async", {N(id), S("b.dat"), N(0), N(-1)});
    EXPECT_EQ("mixing async save and loads in the same group", TakeError());
    Call("buffer_async_group_end", {});
    EXPECT_TRUE(errors().empty());
    EXPECT_FALSE(FileTestTree::Exists(tree.save + "three/b.dat"));
}

TEST_F(BufTableTest, AsyncGroupOptions)
{
    struct Case {
        const char* option;
        RValue (*value)();
        double result;
    } cases[] = {
        {"subtitle", [] { return S("Saving"); }, 1},     {"slottitle", [] { return S("Slot 1"); }, 1},
        {"showdialog", [] { return N(1); }, 1},          {"savepadindex", [] { return N(2); }, 0},
        {"saveslotsize", [] { return N(4096); }, 0},     {"vita_outofspace_msg", [] { return N(1); }, 0},
        {"accountindex", [] { return N(3); }, 0},        {"SUBTITLE", [] { return S("x"); }, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, Call("buffer_async_group_option", {S(c.option), c.value()}).Num()) << c.option;
    EXPECT_NE(std::string::npos, tree.console.text.find("unknown option SUBTITLE passed to F_BUFFER_Async_Group_Option\n"));

    // "temprloc" lets saves reach a folder outside the save area.
    const std::string outside = tree.root + "/outside";
    EXPECT_EQ("", LoadSave_SaveName((outside + "/x.dat").c_str()));
    EXPECT_EQ(0, Call("buffer_async_group_option", {S("temprloc"), S(outside.c_str())}).Num());
    EXPECT_TRUE(Whitelist_HasPrefixEntry(SaveWhitelist, (outside + "/x.dat").c_str()));
    EXPECT_TRUE(errors().empty());
}

