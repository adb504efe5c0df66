// Byte buffers: the edge cases of every kind as tables, the typed encodings,
// copying, filling, digests, base64 and zlib.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "library/buffer/Buffer_Fast.h"
#include "library/buffer/Buffer_Standard.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"

namespace {

// A value that releases itself.
struct Val {
    RValue v;
    Val() { RValue_InitReal(&v, 0.0); }
    explicit Val(double d) { RValue_InitReal(&v, d); }
    explicit Val(const char* text) { RValue_InitString(&v, text); }
    static Val Int64(int64_t i)
    {
        Val r;
        RValue_InitInt64(&r.v, i);
        return r;
    }
    Val(Val&& o) noexcept : v(o.v) { RValue_InitReal(&o.v, 0.0); }
    Val(const Val&) = delete;
    ~Val() { RValue_Free(&v); }
    RValue* operator&() { return &v; }
    uint32_t Kind() const { return v.kind & MASK_KIND_RVALUE; }
    std::string Text() const
    {
        const char* t = RValue_GetStringText(&v);
        return t ? t : "";
    }
};

using BufferPtr = std::unique_ptr<IBuffer>;

BufferPtr Make(int32_t size, int32_t kind, int32_t alignment = 1)
{
    if (kind == eBuffer_Fast) return BufferPtr(new Buffer_Fast(size, alignment));
    return BufferPtr(new Buffer_Standard(size, kind, alignment));
}

int32_t WriteNum(IBuffer* b, int type, double d)
{
    Val v(d);
    return b->Write(type, &v);
}

std::vector<uint8_t> Bytes(const IBuffer* b)
{
    return std::vector<uint8_t>(b->m_pData, b->m_pData + b->m_Size);
}

// Captures what is written on the debug console.
struct DebugCapture {
    TErrStreamConsole console;
    tagIConsole* saved;
    DebugCapture() : saved(g_DebugConsole) { g_DebugConsole = &console; }
    ~DebugCapture() { g_DebugConsole = saved; }
};

}  // namespace

// ------------------------------------------------------------ construction

TEST(Buffer, AlignmentRoundsUpToPowerOfTwo)
{
    const struct {
        int32_t request, alignment;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {100, 128}, {512, 512}, {513, 1024}, {1024, 1024}, {5000, 1024}};
    for (auto c : cases) {
        Buffer_Standard b(16, eBuffer_Fixed, c.request);
        EXPECT_EQ(b.m_Alignment, c.alignment) << c.request;
        EXPECT_EQ((uintptr_t)b.m_pData % (uintptr_t)c.alignment, 0u) << c.request;
        EXPECT_EQ(b.m_StorageSize, 16 + c.alignment);
    }
}

TEST(Buffer, NewBufferStateAndEmptyBuffer)
{
    Buffer_Standard b(16, eBuffer_Grow, 4);
    EXPECT_EQ(b.m_Size, 16);
    EXPECT_EQ(b.m_UsedSize, 16);  // a buffer made with a size counts as used
    EXPECT_EQ(b.m_Position, 0);
    EXPECT_EQ(b.m_WrapPhase, 0);
    EXPECT_EQ(b.m_UseCount, 0);
    EXPECT_TRUE(b.m_OwnsStorage);
    EXPECT_EQ(Bytes(&b), std::vector<uint8_t>(16, 0));

    Buffer_Standard e;
    EXPECT_EQ(e.m_pStorage, nullptr);
    EXPECT_EQ(e.m_Size, 0);
    EXPECT_EQ(e.m_Alignment, 1);
    EXPECT_EQ(e.m_Type, eBuffer_Grow);
    EXPECT_EQ(e.m_UsedSize, 0);
}

TEST(Buffer, WrapMemoryTakesCallerBlock)
{
    uint8_t* block = static_cast<uint8_t*>(LX_ALLOC(5));
    std::memcpy(block, "hello", 5);
    {
        Buffer_Standard b;
        b.WrapMemory(block, 5, eBuffer_Fixed, 1, true);
        EXPECT_EQ(b.m_pData, block);
        EXPECT_EQ(b.m_UsedSize, 5);
        Val v;
        ASSERT_EQ(b.Read(eBuffer_Text, &v), 0);
        EXPECT_EQ(v.Text(), "hello");
    }  // frees the block
    uint8_t local[4] = {1, 2, 3, 4};
    {
        Buffer_Standard b;
        b.WrapMemory(local, 4, eBuffer_Fixed, 1, false);  // borrowed: not freed
        EXPECT_EQ(WriteNum(&b, eBuffer_U8, 9), 0);
    }
    EXPECT_EQ(local[0], 9);
}

// ------------------------------------------------------------ the edge cases

TEST(Buffer, FixedBufferRefusesPastTheEnd)
{
    auto b = Make(4, eBuffer_Fixed);
    EXPECT_EQ(WriteNum(b.get(), eBuffer_U32, 1), 0);
    EXPECT_EQ(WriteNum(b.get(), eBuffer_U32, 2), -2);
    EXPECT_EQ(b->m_Position, 4);
    Val v;
    EXPECT_EQ(b->Read(eBuffer_U8, &v), -1);
    EXPECT_EQ(v.Kind(), (uint32_t)VALUE_REAL);
    EXPECT_EQ(v.v.val, -3.0);

    // A value that starts inside but ends outside is refused whole.
    b->Seek(eBuffer_SeekStart, 2);
    EXPECT_EQ(WriteNum(b.get(), eBuffer_U32, 7), -2);
    EXPECT_EQ(b->Read(eBuffer_U32, &v), -1);
    EXPECT_EQ(v.v.val, -3.0);
    EXPECT_EQ(b->m_Position, 2);
    EXPECT_EQ(Bytes(b.get()), (std::vector<uint8_t>{1, 0, 0, 0}));

    // A vertex-transfer buffer behaves as a fixed one.
    auto vb = Make(2, eBuffer_VBuffer);
    EXPECT_EQ(WriteNum(vb.get(), eBuffer_U32, 1), -2);
}

TEST(Buffer, GrowBufferDoublesAndTracksUsedExtent)
{
    auto b = Make(1, eBuffer_Grow);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(WriteNum(b.get(), eBuffer_U8, i), 0);
    EXPECT_EQ(b->m_Size, 128);
    EXPECT_EQ(b->m_UsedSize, 100);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(b->m_pData[i], i);

    // Whole-buffer operations cover the used part only.
    int32_t packed = 0;
    uint8_t* z = b->Compress(0, -1, &packed);
    ASSERT_NE(z, nullptr);
    Buffer_Standard zb;
    zb.WrapMemory(z, packed, eBuffer_Fixed, 1, true);
    int32_t n = 0;
    uint8_t* raw = zb.Decompress(&n);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(n, 100);
    EXPECT_EQ(std::memcmp(raw, b->m_pData, 100), 0);
    LX_FREE(raw);

    // Never written: the whole size counts as used.
    auto g = Make(16, eBuffer_Grow);
    uint8_t* region;
    int32_t size;
    g->ExtractRegion(&region, &size, 0, -1);
    EXPECT_EQ(size, 16);
    LX_FREE(region);
}

TEST(Buffer, EmptyGrowBufferGrows)
{
    auto b = Make(0, eBuffer_Grow);
    EXPECT_EQ(WriteNum(b.get(), eBuffer_U8, 5), 0);
    EXPECT_EQ(b->m_Size, 1);
    EXPECT_EQ(WriteNum(b.get(), eBuffer_U32, 6), 0);
    EXPECT_EQ(b->m_Size, 8);
    EXPECT_EQ(b->m_Position, 5);
    EXPECT_EQ(b->m_UsedSize, 5);

    Buffer_Standard empty;  // no storage at all
    EXPECT_EQ(empty.WriteString("ab"), 0);
    EXPECT_EQ(empty.m_Size, 3);
    EXPECT_STREQ(reinterpret_cast<char*>(empty.m_pData), "ab");
}

TEST(Buffer, AlignmentPadsSequentialValues)
{
    auto b = Make(16, eBuffer_Fixed, 4);
    EXPECT_EQ(WriteNum(b.get(), eBuffer_U8, 0xAA), 0);
    EXPECT_EQ(WriteNum(b.get(), eBuffer_U32, 0x11223344), 0);
    EXPECT_EQ(b->m_Position, 8);
    EXPECT_EQ(b->m_pData[4], 0x44);
    b->Seek(eBuffer_SeekStart, 0);
    Val v;
    ASSERT_EQ(b->Read(eBuffer_U8, &v), 0);
    ASSERT_EQ(b->Read(eBuffer_U32, &v), 0);
    EXPECT_EQ(v.v.v64, 0x11223344);
    EXPECT_EQ(b->m_Position, 8);
}

TEST(Buffer, WrapBufferSplitsValuesAndKeepsStreamAlignment)
{
    auto b = Make(6, eBuffer_Wrap, 4);
    EXPECT_EQ(WriteNum(b.get(), eBuffer_U32, 0x04030201), 0);
    EXPECT_EQ(WriteNum(b.get(), eBuffer_U32, 0x08070605), 0);
    EXPECT_EQ(b->m_WrapPhase, 2);
    EXPECT_EQ(b->m_Position, 2);
    EXPECT_EQ(WriteNum(b.get(), eBuffer_U32, 0x0C0B0A09), 0);
    // First at 0..3, second at 4,5,0,1, third at 2..5 (stream offset 8).
    EXPECT_EQ(Bytes(b.get()), (std::vector<uint8_t>{0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C}));
    EXPECT_EQ(b->m_Position, 0);
    EXPECT_EQ(b->m_WrapPhase, 0);  // (2 + 6) mod 4

    // Reading back round the end follows the same laps.
    auto r = Make(6, eBuffer_Wrap, 4);
    for (uint32_t x : {0x04030201u, 0x08070605u}) WriteNum(r.get(), eBuffer_U32, x);
    r->Seek(eBuffer_SeekStart, 4);
    Val v;
    ASSERT_EQ(r->Read(eBuffer_U32, &v), 0);
    EXPECT_EQ(v.v.v64, 0x08070605);
    EXPECT_EQ(r->m_WrapPhase, 2);
    EXPECT_EQ(r->m_Position, 2);
}

TEST(Buffer, TypedEncodingsRoundTrip)
{
    struct Case {
        int type;
        double written;
        std::vector<uint8_t> bytes;
        uint32_t kind;
        double readBack;  // as a double for every kind
    };
    const Case cases[] = {
        {eBuffer_U8, 300.7, {44}, VALUE_INT32, 44},
        {eBuffer_U8, -1, {255}, VALUE_INT32, 255},
        {eBuffer_S8, -2, {254}, VALUE_INT32, -2},
        {eBuffer_U16, -1, {0xFF, 0xFF}, VALUE_INT32, 65535},
        {eBuffer_S16, -300, {0xD4, 0xFE}, VALUE_INT32, -300},
        {eBuffer_U32, 4000000000.0, {0x00, 0x28, 0x6B, 0xEE}, VALUE_INT64, 4000000000.0},
        {eBuffer_S32, -5, {0xFB, 0xFF, 0xFF, 0xFF}, VALUE_INT32, -5},
        {eBuffer_F32, 1.5, {0, 0, 0xC0, 0x3F}, VALUE_REAL, 1.5},
        {eBuffer_F64, -2.25, {0, 0, 0, 0, 0, 0, 0x02, 0xC0}, VALUE_REAL, -2.25},
        {eBuffer_Bool, 0.7, {1}, VALUE_INT32, 1},
        {eBuffer_Bool, 0.3, {0}, VALUE_INT32, 0},
        {eBuffer_U64, -1, {255, 255, 255, 255, 255, 255, 255, 255}, VALUE_INT64, -1},
        {eBuffer_U8, 4294967296.0 + 7, {7}, VALUE_INT32, 7},  // low 32 bits of the 64-bit truncation
    };
    for (const Case& c : cases) {
        auto b = Make(8, eBuffer_Fixed);
        ASSERT_EQ(WriteNum(b.get(), c.type, c.written), 0) << c.type;
        EXPECT_EQ(b->m_Position, (int32_t)c.bytes.size());
        EXPECT_EQ(std::vector<uint8_t>(b->m_pData, b->m_pData + c.bytes.size()), c.bytes) << c.type;
        b->Seek(eBuffer_SeekStart, 0);
        Val v;
        ASSERT_EQ(b->Read(c.type, &v), 0);
        EXPECT_EQ(v.Kind(), c.kind) << c.type;
        const double got = v.Kind() == VALUE_INT32 ? v.v.v32 : v.Kind() == VALUE_INT64 ? (double)v.v.v64 : v.v.val;
        EXPECT_EQ(got, c.readBack) << c.type;
        // Peek decodes the same bytes without moving.
        Val p;
        b->Peek(0, c.type, &p);
        EXPECT_EQ(p.Kind(), c.kind);
    }

    // The same four bytes as u32 and as s32.
    auto b = Make(4, eBuffer_Fixed);
    WriteNum(b.get(), eBuffer_U32, 4000000000.0);
    Val v;
    b->Peek(0, eBuffer_S32, &v);
    EXPECT_EQ(v.v.v32, -294967296);
    b->Peek(0, eBuffer_U32, &v);
    EXPECT_EQ(v.v.v64, 4000000000LL);

    // 64-bit integers keep all their bits.
    auto w = Make(8, eBuffer_Fixed);
    Val big = Val::Int64(0x123456789ABCDEF0LL);
    ASSERT_EQ(w->Write(eBuffer_U64, &big), 0);
    w->Peek(0, eBuffer_U64, &v);
    EXPECT_EQ(v.v.v64, 0x123456789ABCDEF0LL);
}

// Byte writes of numbers take a short road; it must store what the general
// conversion stores, at alignment 1 and at an alignment that avoids it.
TEST(Buffer, ByteWritesMatchTheGeneralConversion)
{
    const double values[] = {0.0, 255.9, 256.0, -0.5, -1.0, -129.7, 4294967551.0, 1e20, -1e20,
                             9223372036854775807.0, std::nan(""), HUGE_VAL, -HUGE_VAL, -std::nan(""),
                             -9223372036854775808.0, -9223372036854777856.0, 9223372036854774784.0,
                             -4294967041.5, 511.5};
    for (double d : values) {
        auto fast = Make(1, eBuffer_Fixed, 1);
        auto slow = Make(1, eBuffer_Fixed, 2);
        ASSERT_EQ(WriteNum(fast.get(), eBuffer_U8, d), 0);
        ASSERT_EQ(WriteNum(slow.get(), eBuffer_U8, d), 0);
        Val v(d);
        BufferValueBytes vb;
        ASSERT_EQ(Buffer_FormValue(eBuffer_U8, &v, &vb), 0);
        EXPECT_EQ(fast->m_pData[0], vb.bytes[0]) << d;
        EXPECT_EQ(slow->m_pData[0], vb.bytes[0]) << d;
    }
    // The last byte of a wrap buffer still takes its lap.
    auto w = Make(2, eBuffer_Wrap);
    WriteNum(w.get(), eBuffer_U8, 1);
    WriteNum(w.get(), eBuffer_U8, 2);
    EXPECT_EQ(w->m_Position, 0);
    EXPECT_EQ(w->m_UsedSize, 2);
}

TEST(Buffer, StringsAndTexts)
{
    auto b = Make(16, eBuffer_Grow);
    Val abc("abc");
    EXPECT_EQ(b->Write(eBuffer_String, &abc), 0);
    EXPECT_EQ(b->m_Position, 4);
    EXPECT_EQ(b->Write(eBuffer_Text, &abc), 0);
    EXPECT_EQ(b->m_Position, 7);
    EXPECT_EQ(std::memcmp(b->m_pData, "abc\0abc", 7), 0);

    // A number written as a text takes its text form.
    Val n(2.5);
    b->Seek(eBuffer_SeekStart, 0);
    EXPECT_EQ(b->Write(eBuffer_String, &n), 0);
    b->Seek(eBuffer_SeekStart, 0);
    Val s;
    ASSERT_EQ(b->Read(eBuffer_String, &s), 0);
    EXPECT_EQ(s.Kind(), (uint32_t)VALUE_STRING);
    EXPECT_EQ(s.Text(), "2.50");

    // No 0 byte before the used extent: the text stops there and the position
    // passes one byte beyond it.
    auto t = Make(8, eBuffer_Grow);
    t->m_UsedSize = 0;
    t->Write(eBuffer_Text, &abc);
    EXPECT_EQ(t->m_UsedSize, 3);
    t->m_pData[3] = 'x';  // past the used extent: not part of the text
    t->Seek(eBuffer_SeekStart, 0);
    ASSERT_EQ(t->Read(eBuffer_String, &s), 0);
    EXPECT_EQ(s.Text(), "abc");
    EXPECT_EQ(t->m_Position, 4);

    // WriteString / ReadString, and the missing text.
    auto w = Make(1, eBuffer_Grow);
    EXPECT_EQ(w->WriteString("hi"), 0);
    EXPECT_EQ(w->WriteString(nullptr), 0);
    EXPECT_EQ(std::memcmp(w->m_pData, "hi\0\x04\0", 5), 0);
    w->Seek(eBuffer_SeekStart, 0);
    char* a = w->ReadString();
    char* c = w->ReadString();
    char* d = w->ReadString();  // past the used extent: an empty text
    ASSERT_NE(a, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(a, "hi");
    EXPECT_STREQ(c, "\x04");
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d, "");
    w->Seek(eBuffer_SeekEnd, 0);
    EXPECT_EQ(w->ReadString(), nullptr);  // nothing left to read
    LX_FREE(a);
    LX_FREE(c);
    LX_FREE(d);
}

TEST(Buffer, HalfFloatIsNotSupported)
{
    auto b = Make(4, eBuffer_Fixed);
    EXPECT_EQ(WriteNum(b.get(), eBuffer_F16, 1.0), -1);
    EXPECT_EQ(b->m_Position, 0);
    EXPECT_EQ(Bytes(b.get()), std::vector<uint8_t>(4, 0));
    Val v(9);
    EXPECT_EQ(b->Read(eBuffer_F16, &v), -1);
    EXPECT_EQ(b->m_Position, 2);
    EXPECT_EQ(v.Kind(), (uint32_t)VALUE_REAL);
    EXPECT_EQ(v.v.val, 0.0);
    // Numbers that are no data type.
    EXPECT_EQ(WriteNum(b.get(), 0, 1.0), -1);
    EXPECT_EQ(WriteNum(b.get(), 14, 1.0), -1);
    EXPECT_EQ(b->Read(99, &v), -1);
}

TEST(Buffer, SeekTable)
{
    struct Case {
        int kind, size, alignment, startPos, startPhase, base, offset, pos, phase;
    };
    const Case cases[] = {
        {eBuffer_Fixed, 10, 1, 0, 0, eBuffer_SeekStart, 100, 100, 0},
        {eBuffer_Fixed, 10, 1, 5, 0, eBuffer_SeekStart, -4, 0, 0},
        {eBuffer_Fixed, 10, 1, 0, 0, eBuffer_SeekEnd, 3, 7, 0},
        {eBuffer_Fixed, 10, 1, 0, 0, eBuffer_SeekEnd, 20, 0, 0},
        {eBuffer_Fixed, 10, 1, 0, 0, eBuffer_SeekEnd, -5, 10, 0},
        {eBuffer_Fixed, 10, 1, 4, 0, eBuffer_SeekRelative, -9, 0, 0},
        {eBuffer_Grow, 10, 1, 4, 0, eBuffer_SeekRelative, 20, 24, 0},
        {eBuffer_Fixed, 10, 1, 4, 0, 7, 3, 4, 0},  // unknown base: nothing changes
        // Wrap buffers: whole laps forwards add the size to the phase ...
        {eBuffer_Wrap, 6, 4, 4, 0, eBuffer_SeekRelative, 3, 1, 2},
        {eBuffer_Wrap, 6, 4, 4, 0, eBuffer_SeekRelative, 14, 0, 2},
        // ... and laps backwards take it off.
        {eBuffer_Wrap, 6, 4, 1, 2, eBuffer_SeekRelative, -3, 4, 0},
        {eBuffer_Wrap, 6, 4, 1, 0, eBuffer_SeekRelative, -13, 0, 0},
        {eBuffer_Wrap, 6, 4, 1, 0, eBuffer_SeekRelative, -14, 5, 2},
        {eBuffer_Wrap, 6, 4, 3, 3, eBuffer_SeekStart, 2, 2, 0},
    };
    for (const Case& c : cases) {
        auto b = Make(c.size, c.kind, c.alignment);
        b->m_Position = c.startPos;
        b->m_WrapPhase = c.startPhase;
        EXPECT_EQ(b->Seek(c.base, c.offset), c.pos) << c.kind << " " << c.base << " " << c.offset;
        EXPECT_EQ(b->m_WrapPhase, c.phase) << c.kind << " " << c.base << " " << c.offset;
    }

    auto f = Make(10, eBuffer_Fixed);
    f->Seek(eBuffer_SeekStart, 100);
    Val v;
    EXPECT_EQ(f->Read(eBuffer_U8, &v), -1);
    EXPECT_EQ(v.v.val, -3.0);
}

TEST(Buffer, PeekAndPokeBounds)
{
    auto b = Make(6, eBuffer_Fixed);
    Val one(1);
    b->Poke(5, eBuffer_U8, &one);  // the last byte
    b->Poke(6, eBuffer_U8, &one);  // past the end: nothing
    b->Poke(3, eBuffer_U32, &one); // does not fit: nothing
    b->Poke(2, eBuffer_U32, &one);
    b->Poke(-1, eBuffer_U8, &one);
    EXPECT_EQ(Bytes(b.get()), (std::vector<uint8_t>{0, 0, 1, 0, 0, 0}));  // the u32 at 2 overwrote byte 5
    EXPECT_EQ(b->m_Position, 0);

    Val v(77);
    b->Peek(3, eBuffer_U32, &v);  // refused: the caller's value stays
    EXPECT_EQ(v.v.val, 77.0);
    b->Peek(-1, eBuffer_U8, &v);
    EXPECT_EQ(v.v.val, 77.0);
    b->Peek(2, eBuffer_U32, &v);
    EXPECT_EQ(v.v.v64, 1);
    b->Peek(0, eBuffer_String, &v);  // text types peek as 0
    EXPECT_EQ(v.Kind(), (uint32_t)VALUE_REAL);
    EXPECT_EQ(v.v.val, 0.0);

    // A grow buffer does not grow on a poke.
    auto g = Make(2, eBuffer_Grow);
    g->Poke(1, eBuffer_U32, &one);
    EXPECT_EQ(g->m_Size, 2);

    // A wrap buffer reduces the offset and runs round the end.
    auto w = Make(3, eBuffer_Wrap, 4);
    Val x(0x0A0B0C0D);
    w->Poke(8, eBuffer_U32, &x);  // offset 2
    EXPECT_EQ(Bytes(w.get()), (std::vector<uint8_t>{0x0C, 0x0B, 0x0A}));
    w->Peek(5, eBuffer_U16, &v);  // offset 2, round the end
    EXPECT_EQ(v.v.v32, 0x0C0A);
}

TEST(Buffer, RawWritesAndByteHelpers)
{
    const uint8_t src[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // A raw write that exactly fills a fixed buffer succeeds.
    auto f = Make(4, eBuffer_Fixed);
    EXPECT_EQ(f->WriteRaw(1, src, 4), 0);
    EXPECT_EQ(f->m_Position, 4);
    EXPECT_EQ(f->WriteRaw(1, src, 1), -2);
    EXPECT_EQ(f->WriteRaw(2, src, 1), -4);
    auto g = Make(4, eBuffer_Grow);
    g->Seek(eBuffer_SeekStart, 3);
    EXPECT_EQ(g->WriteRaw(1, src, 2), 0);
    EXPECT_EQ(g->m_Size, 8);  // the larger of twice the size and the end
    auto w = Make(4, eBuffer_Wrap);
    w->Seek(eBuffer_SeekStart, 3);
    EXPECT_EQ(w->WriteRaw(1, src, 2), -2);

    struct Case {
        int kind, size, start, count, written, pos, newSize;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {eBuffer_Fixed, 4, 2, 5, 2, 4, 4, {0, 0, 1, 2}},
        {eBuffer_Fixed, 4, 4, 2, 0, 4, 4, {0, 0, 0, 0}},
        {eBuffer_Grow, 4, 3, 3, 3, 6, 6, {0, 0, 0, 1, 2, 3}},
        {eBuffer_Wrap, 4, 6, 3, 3, 1, 4, {3, 0, 1, 2}},
        {eBuffer_Wrap, 4, 1, 7, 7, 0, 4, {4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        auto b = Make(c.size, c.kind);
        b->m_UsedSize = 0;
        b->m_Position = c.start;
        EXPECT_EQ(b->WriteBytes(src, 1, c.count), c.written) << c.kind << " " << c.start;
        EXPECT_EQ(b->m_Position, c.pos) << c.kind << " " << c.start;
        EXPECT_EQ(Bytes(b.get()), c.bytes) << c.kind << " " << c.start;
        EXPECT_EQ(b->m_Size, c.newSize);
    }

    auto r = Make(4, eBuffer_Wrap);
    r->WriteBytes(src, 1, 4);
    uint8_t out[6] = {};
    r->m_Position = 3;
    EXPECT_EQ(r->ReadBytes(out, 2, 3), 6);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 6), (std::vector<uint8_t>{4, 1, 2, 3, 4, 1}));
    EXPECT_EQ(r->m_Position, 1);
    auto rf = Make(4, eBuffer_Fixed);
    rf->m_Position = 3;
    EXPECT_EQ(rf->ReadBytes(out, 1, 6), 1);
    EXPECT_EQ(rf->ReadBytes(out, 1, 6), 0);
}

TEST(Buffer, ResizeKeepsBytesAndResetsPosition)
{
    auto b = Make(8, eBuffer_Fixed);
    const uint8_t src[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    b->WriteBytes(src, 1, 8);
    b->Resize(4);
    EXPECT_EQ(Bytes(b.get()), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(b->m_Position, 0);  // was past the new end
    EXPECT_EQ(b->m_UsedSize, 4);
    b->Seek(eBuffer_SeekStart, 2);
    b->Resize(6);
    EXPECT_EQ(Bytes(b.get()), (std::vector<uint8_t>{1, 2, 3, 4, 0, 0}));
    EXPECT_EQ(b->m_Position, 2);
    EXPECT_EQ(b->m_UsedSize, 4);
}

TEST(Buffer, FillTable)
{
    struct Case {
        int kind, size, alignment, offset, count, type;
        double value;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        // Two whole values; the last two bytes keep their contents (0xEE).
        {eBuffer_Fixed, 10, 1, 0, 10, eBuffer_U32, 0x01020304,
         {4, 3, 2, 1, 4, 3, 2, 1, 0xEE, 0xEE}},
        // Alignment 4 with u8: each value then zeros to the next multiple.
        {eBuffer_Fixed, 10, 4, 1, -1, eBuffer_U8, 7, {0xEE, 0, 0, 0, 7, 0, 0, 0, 7, 0}},
        {eBuffer_Fixed, 8, 2, 0, 3, eBuffer_U16, 0x0102, {2, 1, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {eBuffer_Fixed, 4, 1, 4, 2, eBuffer_U8, 1, {0xEE, 0xEE, 0xEE, 0xEE}},  // offset at the end
        // A wrap buffer: the region runs round the end.
        {eBuffer_Wrap, 6, 1, 4, 4, eBuffer_U16, 0x0102, {2, 1, 0xEE, 0xEE, 2, 1}},
        {eBuffer_Wrap, 4, 1, -1, 6, eBuffer_U8, 9, {9, 9, 9, 9}},
    };
    for (const Case& c : cases) {
        auto b = Make(c.size, c.kind, c.alignment);
        std::memset(b->m_pData, 0xEE, (size_t)c.size);
        Val v(c.value);
        b->Fill(c.offset, c.count, c.type, &v);
        EXPECT_EQ(Bytes(b.get()), c.bytes) << c.kind << " " << c.offset << " " << c.type;
        EXPECT_EQ(b->m_Position, 0);
    }
    // Strings fill with their terminator; an empty text fills nothing.
    auto s = Make(7, eBuffer_Fixed);
    Val ab("ab");
    s->Fill(0, -1, eBuffer_String, &ab);
    EXPECT_EQ(std::memcmp(s->m_pData, "ab\0ab\0", 7), 0);
    Val empty("");
    s->Fill(0, -1, eBuffer_Text, &empty);
    EXPECT_EQ(std::memcmp(s->m_pData, "ab\0ab\0", 7), 0);
}

TEST(Buffer, CopyTable)
{
    struct Case {
        int srcKind, srcSize, destKind, destSize, srcOffset, count, destOffset;
        int32_t result, newDestSize;
        std::vector<uint8_t> dest;
    };
    // Source bytes are 1, 2, 3, ...; destination bytes start at 0.
    const Case cases[] = {
        {eBuffer_Fixed, 4, eBuffer_Fixed, 6, 1, 2, 3, 5, 6, {0, 0, 0, 2, 3, 0}},
        {eBuffer_Fixed, 4, eBuffer_Fixed, 6, -5, -1, 4, 6, 6, {0, 0, 0, 0, 1, 2}},  // cut to the room
        {eBuffer_Fixed, 4, eBuffer_Fixed, 6, 9, 3, 0, 1, 6, {4, 0, 0, 0, 0, 0}},    // offset clamped
        {eBuffer_Fixed, 4, eBuffer_Fixed, 6, 0, 2, 6, -1, 6, {0, 0, 0, 0, 0, 0}},   // destination full
        {eBuffer_Fixed, 4, eBuffer_Grow, 2, 0, -1, 3, 7, 7, {0, 0, 0, 1, 2, 3, 4}},
        {eBuffer_Fixed, 4, eBuffer_Wrap, 3, 0, 4, 2, 0, 3, {2, 3, 4}},
        {eBuffer_Wrap, 3, eBuffer_Fixed, 6, 2, 5, 0, 5, 6, {3, 1, 2, 3, 1, 0}},
        {eBuffer_Wrap, 3, eBuffer_Wrap, 4, 1, 9, 3, 0, 4, {1, 2, 3, 1}},  // laps on both sides
    };
    for (const Case& c : cases) {
        auto s = Make(c.srcSize, c.srcKind);
        for (int i = 0; i < c.srcSize; ++i) s->m_pData[i] = (uint8_t)(i + 1);
        auto d = Make(c.destSize, c.destKind);
        d->m_UsedSize = 0;
        const int32_t r = Buffer_CopyMemory(d.get(), s->m_pData, s->m_Size, c.srcOffset, c.count, c.destOffset,
                                            d->m_Type == eBuffer_Grow || d->m_Size <= 0,
                                            d->m_Type == eBuffer_Wrap, s->m_Type == eBuffer_Wrap);
        EXPECT_EQ(r, c.result) << c.srcOffset << " " << c.count << " " << c.destOffset;
        EXPECT_EQ(d->m_Size, c.newDestSize);
        EXPECT_EQ(Bytes(d.get()), c.dest) << c.srcOffset << " " << c.count << " " << c.destOffset;

        // CopyTo gives the same bytes; the plain-memory form too (without growing).
        auto d2 = Make(c.destSize, c.destKind);
        s->CopyTo(c.srcOffset, c.count, d2.get(), c.destOffset);
        EXPECT_EQ(Bytes(d2.get()), c.dest);
        if (c.destKind != eBuffer_Grow) {
            std::vector<uint8_t> plain((size_t)c.destSize, 0);
            EXPECT_EQ(Buffer_CopyMemoryRegion(plain.data(), c.destSize, s->m_pData, s->m_Size, c.srcOffset,
                                              c.count, c.destOffset, c.destKind == eBuffer_Wrap,
                                              c.srcKind == eBuffer_Wrap),
                      c.result);
            EXPECT_EQ(plain, c.dest);
        }
    }
    // The used extent follows the copy.
    auto s = Make(4, eBuffer_Fixed);
    auto d = Make(8, eBuffer_Grow);
    d->m_UsedSize = 0;
    s->CopyTo(0, 3, d.get(), 2);
    EXPECT_EQ(d->m_UsedSize, 5);
    EXPECT_EQ(Buffer_CopyMemory(d.get(), nullptr, 4, 0, 1, 0, false, false, false), -1);
    EXPECT_EQ(Buffer_CopyMemory(d.get(), s->m_pData, 0, 0, 1, 0, false, false, false), -1);
}

TEST(Buffer, CopyIntoItselfWhileGrowing)
{
    auto b = Make(4, eBuffer_Grow);
    for (int i = 0; i < 4; ++i) b->m_pData[i] = (uint8_t)(i + 1);
    // The source is this buffer's own data, which the growth moves.
    Buffer_CopyMemory(b.get(), b->m_pData, b->m_Size, 0, -1, 3, true, false, false);
    EXPECT_EQ(Bytes(b.get()), (std::vector<uint8_t>{1, 2, 3, 1, 2, 3, 4}));
}

TEST(Buffer, DigestsOfRegions)
{
    auto empty = Make(0, eBuffer_Fixed);
    Val v("untouched");
    empty->Md5(&v, 0, -1);
    empty->Sha1(&v, 0, -1);
    EXPECT_EQ(v.Text(), "untouched");

    auto b = Make(3, eBuffer_Fixed);
    std::memcpy(b->m_pData, "abc", 3);
    b->m_UsedSize = 0;  // digests use the full size, not the used extent
    b->Md5(&v, 0, -1);
    EXPECT_EQ(v.Text(), "900150983cd24fb0d6963f7d28e17f72");
    b->Sha1(&v, -7, 100);  // clamped to the buffer
    EXPECT_EQ(v.Text(), "a9993e364706816aba3e25717850c26c9cd0d89d");

    // A wrap buffer of size 3 hashed from offset 1 with size 5: bytes 1, 2, 0, 1, 2.
    auto w = Make(3, eBuffer_Wrap);
    std::memcpy(w->m_pData, "abc", 3);
    auto plain = Make(5, eBuffer_Fixed);
    std::memcpy(plain->m_pData, "bcabc", 5);
    Val expectMd5, expectSha1;
    plain->Md5(&expectMd5, 0, -1);
    plain->Sha1(&expectSha1, 0, -1);
    w->Md5(&v, 1, 5);
    EXPECT_EQ(v.Text(), expectMd5.Text());
    w->Sha1(&v, 4, 5);
    EXPECT_EQ(v.Text(), expectSha1.Text());
}

TEST(Buffer, Base64RoundTrip)
{
    auto b = Make(5, eBuffer_Fixed);
    std::memcpy(b->m_pData, "hello", 5);
    Val text;
    b->Base64Encode(&text, 0, -1);
    EXPECT_EQ(text.Text(), "aGVsbG8=");
    b->Base64Encode(&text, 1, 3);
    EXPECT_EQ(text.Text(), "ZWxs");

    Buffer_Standard e;  // the empty buffer takes the decoded length
    EXPECT_TRUE(e.Base64Decode("aGVsbG8=", 0, -1));
    ASSERT_EQ(e.m_Size, 5);
    EXPECT_EQ(std::memcmp(e.m_pData, "hello", 5), 0);
    EXPECT_FALSE(e.Base64Decode(nullptr, 0, -1));

    auto f = Make(4, eBuffer_Fixed);  // count and room both cut the copy
    EXPECT_TRUE(f->Base64Decode("aGVsbG8=", 1, 2));
    EXPECT_EQ(Bytes(f.get()), (std::vector<uint8_t>{0, 'h', 'e', 0}));
}

TEST(Buffer, CompressRoundTripAndFailures)
{
    auto b = Make(1000, eBuffer_Fixed);
    for (int i = 0; i < 1000; ++i) b->m_pData[i] = (uint8_t)(i % 7);
    int32_t n = 0;
    uint8_t* z = b->Compress(100, 500, &n);
    ASSERT_NE(z, nullptr);
    EXPECT_LT(n, 500);
    uLongf rawLength = 500;
    std::vector<uint8_t> raw(500);
    ASSERT_EQ(uncompress(raw.data(), &rawLength, z, (uLong)n), Z_OK);  // a plain zlib stream
    EXPECT_EQ(rawLength, 500u);
    EXPECT_EQ(std::memcmp(raw.data(), b->m_pData + 100, 500), 0);

    Buffer_Standard zb;
    zb.WrapMemory(z, n, eBuffer_Fixed, 1, true);
    int32_t m = 0;
    uint8_t* back = zb.Decompress(&m);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(m, 500);
    EXPECT_EQ(std::memcmp(back, b->m_pData + 100, 500), 0);
    LX_FREE(back);

    // Short incompressible data still fits its block.
    auto small = Make(3, eBuffer_Fixed);
    std::memcpy(small->m_pData, "\x9f\x01\xe3", 3);
    uint8_t* zs = small->Compress(0, -1, &n);
    ASSERT_NE(zs, nullptr);
    LX_FREE(zs);

    // Nothing used: no block.
    auto none = Make(8, eBuffer_Grow);
    none->m_UsedSize = 0;
    EXPECT_EQ(none->Compress(0, -1, &n), nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(none->Decompress(&n), nullptr);
}

TEST(Buffer, DecompressReportsBadStreams)
{
    auto b = Make(2000, eBuffer_Fixed);
    for (int i = 0; i < 2000; ++i) b->m_pData[i] = (uint8_t)(i * 31);
    int32_t n = 0;
    uint8_t* z = b->Compress(0, -1, &n);
    ASSERT_NE(z, nullptr);

    struct Case {
        int32_t length;
        uint8_t corrupt;  // xor into byte 0 when non-zero
        const char* line;
    };
    const Case cases[] = {
        {n / 2, 0, "inflate failed with error:-5 \n"},  // truncated
        {n, 0x01, "inflate failed with error:-3 incorrect header check\n"},
    };
    for (const Case& c : cases) {
        uint8_t* copy = static_cast<uint8_t*>(LX_ALLOC((size_t)c.length));
        std::memcpy(copy, z, (size_t)c.length);
        copy[0] ^= c.corrupt;
        Buffer_Standard zb;
        zb.WrapMemory(copy, c.length, eBuffer_Fixed, 1, true);
        DebugCapture capture;
        int32_t m = 77;
        EXPECT_EQ(zb.Decompress(&m), nullptr);
        EXPECT_EQ(m, 0);
        EXPECT_STREQ(capture.console.Text(), c.line);
    }
    LX_FREE(z);
}

TEST(Buffer, LargeOutputGrowsTheInflateBlock)
{
    // 1 MiB of zeros packs into about a kilobyte: the output block grows many times.
    std::vector<uint8_t> zeros(1 << 20, 0);
    uLongf packed = compressBound((uLong)zeros.size());
    uint8_t* z = static_cast<uint8_t*>(LX_ALLOC(packed));
    ASSERT_EQ(compress(z, &packed, zeros.data(), (uLong)zeros.size()), Z_OK);
    Buffer_Standard zb;
    zb.WrapMemory(z, (int32_t)packed, eBuffer_Fixed, 1, true);
    int32_t n = 0;
    uint8_t* out = zb.Decompress(&n);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(n, 1 << 20);
    EXPECT_EQ(std::memcmp(out, zeros.data(), zeros.size()), 0);
    LX_FREE(out);
}

TEST(Buffer, FastBufferBytesOnly)
{
    auto b = Make(2, eBuffer_Fast, 4);
    Val v(9);
    EXPECT_EQ(b->Read(eBuffer_U16, &v), -4);
    EXPECT_EQ(v.Kind(), (uint32_t)VALUE_REAL);
    EXPECT_EQ(v.v.val, 0.0);
    EXPECT_EQ(WriteNum(b.get(), eBuffer_U16, 1), -4);
    EXPECT_EQ(WriteNum(b.get(), eBuffer_U8, 258), 0);  // low byte
    EXPECT_EQ(WriteNum(b.get(), eBuffer_U8, 7), 0);    // no alignment
    EXPECT_EQ(WriteNum(b.get(), eBuffer_U8, 7), -2);
    b->Seek(eBuffer_SeekStart, 0);
    EXPECT_EQ(b->Read(eBuffer_U8, &v), 0);
    EXPECT_EQ(v.Kind(), (uint32_t)VALUE_REAL);  // a number, not an int32
    EXPECT_EQ(v.v.val, 2.0);
    EXPECT_EQ(b->Read(eBuffer_U8, &v), 0);
    EXPECT_EQ(b->Read(eBuffer_U8, &v), -2);
    Val p(5);
    b->Poke(1, eBuffer_U8, &p);
    b->Poke(2, eBuffer_U8, &p);
    b->Peek(1, eBuffer_U8, &v);
    EXPECT_EQ(v.v.val, 5.0);
    b->Peek(2, eBuffer_U8, &v);
    EXPECT_EQ(v.v.val, 0.0);
    b->Peek(0, eBuffer_S8, &v);
    EXPECT_EQ(v.v.val, 0.0);
}

TEST(Buffer, EmptyWrapBufferEnds)
{
    auto w = Make(0, eBuffer_Wrap, 4);
    EXPECT_EQ(WriteNum(w.get(), eBuffer_U32, 1), -2);
    Val v;
    EXPECT_EQ(w->Read(eBuffer_U32, &v), -1);
    EXPECT_EQ(w->Seek(eBuffer_SeekRelative, 5), 0);
    w->Poke(3, eBuffer_U8, &v);
    w->Fill(0, -1, eBuffer_U8, &v);
    uint8_t byte = 1;
    EXPECT_EQ(w->WriteBytes(&byte, 1, 1), 0);
    EXPECT_EQ(w->ReadBytes(&byte, 1, 1), 0);
}

TEST(Buffer, FilesAndSurfacesAreNotAvailable)
{
    auto b = Make(4, eBuffer_Grow);
    EXPECT_FALSE(b->LoadFromFile("http://example.com/x", 0, -1, 0));
    EXPECT_FALSE(b->LoadFromFile(nullptr, 0, -1, 0));
    EXPECT_FALSE(b->SaveToFile(nullptr, 0, -1));
}
