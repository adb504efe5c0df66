#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Values_Support.h"
#include "runtime/IBuffer.h"
#include "runtime/Array_Ref.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue_Binary.h"
#include "runtime/Value_Convert.h"

using namespace values_test;

namespace {
// A growing little-endian buffer with alignment 1, enough of the byte buffer
// for the binary form.
class MemoryBuffer : public IBuffer {
public:
    std::vector<uint8_t> bytes;
    int pos = 0;

    int Write(int type, RValue* v) override
    {
        switch (type) {
        case eBuffer_S32: {
            int32_t i = RValue_GetInt32(v);
            Put(&i, 4);
            return 0;
        }
        case eBuffer_F64: {
            double d = RValue_GetReal(v);
            Put(&d, 8);
            return 0;
        }
        case eBuffer_U64: {
            int64_t l = RValue_GetInt64(v);
            Put(&l, 8);
            return 0;
        }
        default:
            return -1;
        }
    }
    int Read(int type, RValue* v) override
    {
        RValue_InitReal(v, 0);
        int width = type == eBuffer_S32 ? 4 : 8;
        if (pos + width > static_cast<int>(bytes.size())) {
            RValue_InitReal(v, -3);
            return -1;
        }
        if (type == eBuffer_S32) {
            int32_t i;
            memcpy(&i, &bytes[pos], 4);
            RValue_InitInt32(v, i);
        } else if (type == eBuffer_F64) {
            double d;
            memcpy(&d, &bytes[pos], 8);
            RValue_InitReal(v, d);
        } else if (type == eBuffer_U64) {
            int64_t l;
            memcpy(&l, &bytes[pos], 8);
            RValue_InitInt64(v, l);
        } else {
            return -1;
        }
        pos += width;
        return 0;
    }
    int Seek(int base, int offset) override
    {
        if (base == eBuffer_SeekStart) pos = offset < 0 ? 0 : offset;
        else if (base == eBuffer_SeekEnd) pos = static_cast<int>(bytes.size()) - std::min(std::max(0, offset), static_cast<int>(bytes.size()));
        else if (base == eBuffer_SeekRelative) pos = std::max(0, pos + offset);
        return pos;
    }
    int WriteString(const char* text) override
    {
        const char* t = text ? text : "\x04";
        Put(t, strlen(t) + 1);
        return 0;
    }
    char* ReadString() override
    {
        if (pos >= static_cast<int>(bytes.size())) return nullptr;
        size_t end = pos;
        while (end < bytes.size() && bytes[end]) ++end;
        size_t len = end - pos;
        char* out = static_cast<char*>(LX_ALLOC(len + 1));
        memcpy(out, &bytes[pos], len);
        out[len] = 0;
        pos = static_cast<int>(end) + 1;
        return out;
    }

private:
    void Put(const void* p, size_t n)
    {
        if (bytes.size() < pos + n) bytes.resize(pos + n);
        memcpy(&bytes[pos], p, n);
        pos += static_cast<int>(n);
    }
};

void Put(RValue& target, int32_t index, const RValue& v) { RValue_SetArrayElement(&target, &v, index); }

RValue RoundTrip(const RValue& v, MemoryBuffer* used = nullptr)
{
    MemoryBuffer b;
    EXPECT_TRUE(RValue_WriteToBuffer(&v, &b));
    b.Seek(eBuffer_SeekStart, 0);
    RValue out;
    out.flags = RVALUE_FLAG_OWNS_PTR;  // whatever the holder had is not kept
    EXPECT_TRUE(RValue_ReadFromBuffer(&out, &b));
    EXPECT_EQ(b.pos, static_cast<int>(b.bytes.size()));  // read exactly what was written
    if (used) *used = b;
    return out;
}

std::vector<uint8_t> Bytes(std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> out;
    for (uint32_t w : words)
        for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(w >> (8 * k)));
    return out;
}
}  // namespace

// These suites run in the value tests' fixture.
using ValueBinary = values_test::ValuesTest;

TEST_F(ValueBinary, ScalarRoundTrips)
{
    int local = 0;
    const RValue table[] = {Real(-2.75), Bool(1.0), I32(-123456), I64(-(1ll << 50)), Ptr(&local), Undef(),
                            OfKind(VALUE_NULL), OfKind(VALUE_VEC3), OfKind(VALUE_ACCESSOR)};
    for (const RValue& v : table) {
        RValue out = RoundTrip(v);
        EXPECT_EQ(out.kind, v.kind);
        EXPECT_EQ(out.flags, 0u);
        if (v.kind == VALUE_INT32)
            EXPECT_EQ(out.v32, v.v32);
        else
            EXPECT_EQ(out.v64, v.v64) << "kind " << v.kind;  // a pointer keeps all 64 bits
    }
    RValue object = OfKind(VALUE_OBJECT);
    object.ptr = &local;
    RValue out = RoundTrip(object);
    EXPECT_EQ(out.kind, VALUE_OBJECT);
    EXPECT_EQ(out.ptr, nullptr);  // objects come back with a null reference
}

TEST_F(ValueBinary, LayoutOfTheForm)
{
    MemoryBuffer b;
    RValue i = I32(7);
    RValue_WriteToBuffer(&i, &b);
    EXPECT_EQ(b.bytes, Bytes({7, 7}));

    MemoryBuffer b2;
    RValue arr = Undef();
    Put(arr, 0, I32(5));
    RValue_ArraySlotForWrite2D(&arr, 1, -1);  // adds an empty row 1
    RValue_WriteToBuffer(&arr, &b2);
    // kind 2, 2 rows, row 0: length 1, element (kind 7, 5), row 1: length 0
    EXPECT_EQ(b2.bytes, Bytes({2, 2, 1, 7, 5, 0}));
    RValue_Free(&arr);

    MemoryBuffer b3;
    RValue s = Str("hi");
    RValue_WriteToBuffer(&s, &b3);
    EXPECT_EQ(b3.bytes, (std::vector<uint8_t>{1, 0, 0, 0, 'h', 'i', 0}));
    RValue_Free(&s);
}

TEST_F(ValueBinary, StringsAndNestedArraysRoundTrip)
{
    RValue inner = Undef();
    Put(inner, 0, Real(1.5));
    RValue hello = Str("h\xC3\xA9llo");
    Put(inner, 1, hello);
    RValue outer = Undef();
    Put(outer, 0, inner);
    Put(outer, ARRAY_ROW_STRIDE + 2, hello);
    Put(outer, 3 * ARRAY_ROW_STRIDE, I64(1ll << 40));

    RValue out = RoundTrip(outer);
    ASSERT_EQ(out.kind, VALUE_ARRAY);
    EXPECT_EQ(out.pArr->m_refCount.load(), 1);
    EXPECT_EQ(out.pArr->m_rowCount, 4);
    EXPECT_EQ(RValue_Compare(&out, &outer, 0, false), 1);  // a new array
    EXPECT_EQ(TextOf(out), TextOf(outer));
    EXPECT_EQ(TextOf(out), "{ { { { 1.50,h\xC3\xA9llo },  } }, { 0,0,h\xC3\xA9llo }, {  }, { 1099511627776 },  }");
    RValue_Free(&out);

    RValue empty = Str("");
    out = RoundTrip(empty);
    EXPECT_STREQ(out.pStr->m_text, "");
    RValue_Free(&out);
    RValue_Free(&empty);

    // An array value without a record reads back as an array without rows.
    out = RoundTrip(OfKind(VALUE_ARRAY));
    ASSERT_EQ(out.kind, VALUE_ARRAY);
    ASSERT_NE(out.pArr, nullptr);
    EXPECT_EQ(out.pArr->m_rowCount, 0);
    RValue_Free(&out);

    RValue_Free(&outer);
    RValue_Free(&inner);
    RValue_Free(&hello);
}

TEST_F(ValueBinary, SelfContainingArrayWritesItsInnerOccurrenceEmpty)
{
    RValue a = Undef();
    Put(a, 0, Real(1));
    RValue self;
    RValue_Copy(&self, &a);
    Put(a, 1, self);
    RValue_Free(&self);
    RValue out = RoundTrip(a);
    EXPECT_EQ(TextOf(out), "{ { 1,{  } },  }");
    RValue_Free(&out);
    Put(a, 1, Real(0));
    RValue_Free(&a);
}

TEST_F(ValueBinary, KindAboveThirteenEndsTheRead)
{
    MemoryBuffer b;
    b.bytes = Bytes({VALUE_UNSET, 99});
    RValue out;
    EXPECT_TRUE(RValue_ReadFromBuffer(&out, &b));
    EXPECT_EQ(out.kind, VALUE_UNSET);
    EXPECT_EQ(out.v64, 0);
    EXPECT_EQ(b.pos, 4);
}

TEST_F(ValueBinary, DamagedDataGivesUndefinedAndFalse)
{
    const std::vector<uint8_t> cases[] = {
        Bytes({2, 0x7FFFFFFF}),           // row count far beyond the buffer
        Bytes({2, 0xFFFFFFFF}),           // negative row count
        Bytes({2, 1, 0x40000000, 0}),     // row length beyond the buffer
        Bytes({2, 1, 0xFFFFFFF0}),        // negative row length
        Bytes({2, 2, 1, 0, 0}),           // second row missing
        Bytes({0, 0}),                    // number cut short
        Bytes({1}),                       // string missing
        Bytes({10, 1}),                   // int64 cut short
        {},                               // nothing at all
    };
    int n = 0;
    for (const auto& bytes : cases) {
        MemoryBuffer b;
        b.bytes = bytes;
        RValue out;
        EXPECT_FALSE(RValue_ReadFromBuffer(&out, &b)) << "case " << n;
        EXPECT_EQ(out.kind, VALUE_UNDEFINED) << "case " << n;
        ++n;
    }
}

TEST_F(ValueBinary, EveryTruncationOfAValueIsRefused)
{
    RValue v = Undef();
    RValue s = Str("text in a row");
    Put(v, 0, s);
    Put(v, 1, Real(2));
    RValue nested = Undef();
    Put(nested, 0, s);
    Put(nested, 2, I64(9));
    Put(v, ARRAY_ROW_STRIDE, nested);
    RValue_Free(&nested);
    MemoryBuffer whole;
    ASSERT_TRUE(RValue_WriteToBuffer(&v, &whole));
    for (size_t cut = 0; cut < whole.bytes.size(); ++cut) {
        MemoryBuffer b;
        b.bytes.assign(whole.bytes.begin(), whole.bytes.begin() + static_cast<long>(cut));
        RValue out;
        EXPECT_FALSE(RValue_ReadFromBuffer(&out, &b)) << "cut at " << cut;
        EXPECT_EQ(out.kind, VALUE_UNDEFINED);
    }
    RValue_Free(&v);
    RValue_Free(&s);
}

TEST_F(ValueBinary, NestingBeyondAnySavedValueIsRefused)
{
    MemoryBuffer b;
    for (int k = 0; k < 5000; ++k) {
        auto words = Bytes({2, 1, 1});
        b.bytes.insert(b.bytes.end(), words.begin(), words.end());
    }
    auto tail = Bytes({5});
    b.bytes.insert(b.bytes.end(), tail.begin(), tail.end());
    RValue out;
    EXPECT_FALSE(RValue_ReadFromBuffer(&out, &b));
    EXPECT_EQ(out.kind, VALUE_UNDEFINED);
}
