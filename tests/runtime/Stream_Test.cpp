#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>
#include <zlib.h>

#include "support/FileTestTree.h"
#include "library/file/LoadSave.h"
#include "library/file/Stream_File.h"
#include "runtime/MemoryManager.h"
#include "runtime/Stream.h"

namespace {

std::string Bytes(const CStream& s) { return std::string(reinterpret_cast<char*>(s.GetBuffer()), size_t(s.GetSize())); }

TEST(StreamTest, GrowthFollowsDoubling)
{
    CStream s;
    s.WriteInt32(1);
    EXPECT_EQ(s.GetSize(), 4);
    s.WriteInt64(2);
    EXPECT_EQ(s.GetSize(), 12);
    s.WriteInt32(3);
    EXPECT_EQ(s.GetSize(), 24);
    EXPECT_EQ(s.GetPosition(), 16);
    // The grown tail is zero.
    for (int i = 16; i < 24; ++i) EXPECT_EQ(s.GetBuffer()[i], 0);
}

TEST(StreamTest, TypedRoundTripIsLittleEndian)
{
    CStream s;
    s.WriteInt32(int32_t(0x11223344));
    s.WriteInt64(int64_t(0x8877665544332211ULL));
    s.WriteDouble(-2.5);
    s.WriteString("héllo");
    s.WriteString("");
    s.WriteString(nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(s.GetBuffer()), 4), "\x44\x33\x22\x11");
    s.SetPosition(0);
    EXPECT_EQ(s.ReadInt32(), 0x11223344);
    EXPECT_EQ(uint64_t(s.ReadInt64()), 0x8877665544332211ULL);
    EXPECT_EQ(s.ReadDouble(), -2.5);
    char* text = nullptr;
    EXPECT_EQ(s.ReadString(&text), 4 + 6);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "héllo");
    LX_FREE(text);
    EXPECT_EQ(s.ReadString(&text), 4);  // empty text: only its count, read as null
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(s.ReadString(&text), 4);
    EXPECT_EQ(text, nullptr);
    // At the end reads give 0 and leave the cursor (the rest of the grown
    // buffer is zero).
    EXPECT_EQ(s.ReadInt64(), 0);
    s.SetPosition(s.GetSize());
    int64_t end = s.GetPosition();
    EXPECT_EQ(s.ReadInt32(), 0);
    EXPECT_EQ(s.ReadDouble(), 0.0);
    EXPECT_EQ(s.GetPosition(), end);
}

TEST(StreamTest, ShortAndHostileReadsStayInside)
{
    CStream s;
    uint8_t two[2] = {0x34, 0x12};
    s.WriteBytes(two, 2);
    s.SetPosition(0);
    EXPECT_EQ(s.ReadInt64(), 0x1234);  // missing high bytes are 0
    EXPECT_EQ(s.GetPosition(), 2);

    // A string count larger than what is left allocates nothing.
    CStream h;
    h.WriteInt32(0x7FFFFFF0);
    h.WriteBytes("abc", 3);
    h.SetPosition(0);
    char* text = reinterpret_cast<char*>(1);
    EXPECT_EQ(h.ReadString(&text), 0);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(h.GetPosition(), 0);

    // Cursors outside the buffer read nothing and write nothing.
    s.SetPosition(-8);
    EXPECT_EQ(s.ReadInt32(), 0);
    EXPECT_EQ(s.WriteBytes("x", 1), 0);
    s.SetPosition(100);
    char buf[4];
    EXPECT_EQ(s.ReadBytes(buf, 4), 0);
    EXPECT_EQ(s.ReadBytes(nullptr, 4), 0);
}

TEST(StreamTest, WritesRefuseBadCountsAndOverwriteInTheMiddle)
{
    CStream s;
    EXPECT_EQ(s.WriteBytes(nullptr, 4), 0);
    EXPECT_EQ(s.WriteBytes("abcd", 0), 0);
    EXPECT_EQ(s.WriteBytes("abcd", int64_t(0x80000000)), 0);
    EXPECT_EQ(s.WriteBytes("abcd", -1), 0);
    EXPECT_EQ(s.GetSize(), 0);
    EXPECT_EQ(s.WriteBytes("abcdef", 6), 6);
    s.SetPosition(2);
    s.WriteBytes("XY", 2);
    EXPECT_EQ(Bytes(s), "abXYef");
    // Writing past the size fills the gap with zeros.
    s.SetPosition(8);
    s.WriteBytes("Z", 1);
    EXPECT_EQ(Bytes(s).substr(0, 9), std::string("abXYef\0\0Z", 9));
}

TEST(StreamTest, Seek)
{
    CStream s(16);
    EXPECT_EQ(s.Seek(-4, 2), 12);
    EXPECT_EQ(s.Seek(2, 1), 14);
    EXPECT_EQ(s.Seek(3, 0), 3);
    EXPECT_EQ(s.Seek(9, 7), 3);
}

TEST(StreamTest, HexText)
{
    CStream s;
    char* text = nullptr;
    s.ToHexText(&text);
    EXPECT_EQ(text, nullptr);
    uint8_t b[2] = {0x01, 0xAB};
    s.WriteBytes(b, 2);
    s.ToHexText(&text);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "01AB");
    LX_FREE(text);

    struct {
        const char* in;
        std::string bytes;
    } cases[] = {
        {"01ABzz", std::string("\x01\xAB", 2)},
        {"ff0", std::string("\xFF", 1)},  // a trailing single digit is ignored
        {"aBcD", std::string("\xAB\xCD", 2)},
        {"g1", std::string()},
    };
    for (auto& c : cases) {
        CStream h;
        h.FromHexText(c.in);
        EXPECT_EQ(Bytes(h), c.bytes) << c.in;
        EXPECT_EQ(h.GetPosition(), 0);
    }
    CStream keep;
    keep.WriteBytes("q", 1);
    keep.FromHexText("");
    EXPECT_EQ(Bytes(keep), "q");
}

TEST(StreamTest, TakeFromCopiesBorrowsAndRefusesOverruns)
{
    CStream src;
    src.WriteBytes("0123456789", 10);
    src.SetPosition(2);
    CStream copy;
    EXPECT_EQ(copy.TakeFrom(&src, 3, false), 3);
    EXPECT_EQ(Bytes(copy), "234");
    EXPECT_EQ(src.GetPosition(), 5);
    EXPECT_EQ(copy.TakeFrom(&src, 50, false), 5);  // clamped copy
    EXPECT_EQ(Bytes(copy), "56789");

    src.SetPosition(4);
    CStream view;
    EXPECT_EQ(view.TakeFrom(&src, 7, true), 0);  // more than is left
    EXPECT_EQ(src.GetPosition(), 4);
    EXPECT_EQ(view.TakeFrom(&src, 6, true), 6);
    EXPECT_EQ(view.GetBuffer(), src.GetBuffer() + 4);
    EXPECT_EQ(Bytes(view), "456789");
    // Writing into a borrowed view copies it first.
    view.SetPosition(6);
    view.WriteBytes("!", 1);
    EXPECT_EQ(Bytes(src), "0123456789");
    EXPECT_EQ(Bytes(view).substr(0, 7), "456789!");

    src.SetPosition(3);
    CStream whole;
    EXPECT_EQ(whole.TakeFrom(&src, 0, false), 10);
    EXPECT_EQ(Bytes(whole), "0123456789");
    EXPECT_EQ(src.GetPosition(), 10);
}

std::string Deflate(const std::string& raw)
{
    uLongf n = compressBound(uLong(raw.size()));
    std::string out(n, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()));
    out.resize(n);
    return out;
}

TEST(StreamTest, ZDecompressCountedAndWhole)
{
    FileTestTree t;  // quiets the debug console
    std::string raw;
    for (int i = 0; i < 100000; ++i) raw += char('a' + (i * 7) % 26);
    std::string packed = Deflate(raw);

    CStream src;
    src.WriteBytes("HDR!", 4);
    src.WriteInt32(int32_t(packed.size()));
    src.WriteBytes(packed.data(), int64_t(packed.size()));
    src.WriteBytes("tail", 4);
    src.SetPosition(4);
    CStream* out = ZDecompressStream(&src);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->GetSize(), int64_t(raw.size()));
    EXPECT_TRUE(Bytes(*out) == raw);
    EXPECT_EQ(out->GetPosition(), 0);
    EXPECT_EQ(src.GetPosition(), int64_t(8 + packed.size()));
    out->Delete();
    EXPECT_EQ(t.console.text,
              "ZDecompressStream " + std::to_string(packed.size()) + "\nDone ZDecompressStream\n");

    // Count 0: the whole buffer is inflated, count word included, which is
    // not a zlib stream.
    CStream zero;
    zero.WriteInt32(0);
    zero.WriteBytes(packed.data(), int64_t(packed.size()));
    zero.SetPosition(0);
    EXPECT_EQ(ZDecompressStream(&zero), nullptr);
    EXPECT_EQ(zero.GetPosition(), zero.GetSize());
}

TEST(StreamTest, ZDecompressRefusesOverrunsAndDamage)
{
    FileTestTree t;
    std::string packed = Deflate(std::string(5000, 'x'));
    struct {
        const char* what;
        uint32_t count;
        std::string body;
    } cases[] = {
        {"count past the end", uint32_t(packed.size() + 1), packed},
        {"negative count", 0xFFFFFFF0u, packed},
        {"truncated stream", uint32_t(packed.size() - 3), packed.substr(0, packed.size() - 3)},
        {"garbage", 6, "abcdef"},
        {"flipped bytes", uint32_t(packed.size()), packed.substr(0, 10) + "\xff\xff\xff" + packed.substr(13)},
    };
    for (auto& c : cases) {
        CStream src;
        src.WriteInt32(int32_t(c.count));
        src.WriteBytes(c.body.data(), int64_t(c.body.size()));
        src.SetPosition(0);
        EXPECT_EQ(ZDecompressStream(&src), nullptr) << c.what;
    }
    CStream empty;
    EXPECT_EQ(ZDecompressStream(&empty), nullptr);
    EXPECT_EQ(ZDecompressStream(nullptr), nullptr);
}

TEST(StreamTest, UnscrambleUndoesTheSeedPermutation)
{
    uint8_t table[256];
    CStream::MakeScrambleTable(1234, table);
    bool seen[256] = {};
    int moved = 0;
    for (int i = 0; i < 256; ++i) {
        EXPECT_FALSE(seen[table[i]]);
        seen[table[i]] = true;
        moved += table[i] != i;
    }
    EXPECT_GT(moved, 100);
    uint8_t other[256];
    CStream::MakeScrambleTable(1235, other);
    EXPECT_NE(memcmp(table, other, 256), 0);

    std::string plain = "scrambled script data";
    CStream s;
    s.WriteBytes("KEEP", 4);
    for (char c : plain) s.WriteBytes(&table[uint8_t(c)], 1);
    int64_t n = s.GetPosition();
    s.Unscramble(1234, 4, n - 4);
    EXPECT_EQ(Bytes(s).substr(0, size_t(n)), "KEEP" + plain);
    s.Unscramble(1234, 100, 5);  // outside: nothing
    EXPECT_EQ(Bytes(s).substr(0, size_t(n)), "KEEP" + plain);
}

TEST(StreamTest, LoadFilePrefersSaveArea)
{
    FileTestTree t;
    LoadSave_SetWorkingFolder(t.game.c_str());
    FileTestTree::Put(t.game + "blob.bin", "GAMEDATA");
    CStream s;
    Stream_LoadFile(&s, "blob.bin", 4);
    EXPECT_EQ(Bytes(s), "DATA");
    FileTestTree::Put(t.save + "blob.bin", "SAVEDATA!");
    Stream_LoadFile(&s, "blob.bin", 0);
    EXPECT_EQ(Bytes(s), "SAVEDATA!");
    Stream_LoadFile(&s, "blob.bin", 50);
    EXPECT_EQ(s.GetSize(), 0);
    Stream_LoadFile(&s, "nothing.bin", 0);
    EXPECT_EQ(s.GetSize(), 0);
    EXPECT_EQ(s.GetBuffer(), nullptr);
    LoadSave_SetWorkingFolder(nullptr);
}

}  // namespace
