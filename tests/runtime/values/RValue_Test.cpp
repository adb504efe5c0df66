#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Values_Support.h"
#include "runtime/Array_Ref.h"
#include "runtime/RValue.h"

using namespace values_test;

namespace {
struct CountedObject : COwnedObject {
    static int destroyed;
    ~CountedObject() override { ++destroyed; }
};
int CountedObject::destroyed = 0;

int32_t Count(const StringRef* s) { return s->m_refCount.load(); }
int32_t Count(const ArrayRef* a) { return a->m_refCount.load(); }
}  // namespace

// These suites run in the value tests' fixture.
using RValueLayout = values_test::ValuesTest;
using RValueKindName = values_test::ValuesTest;
using RValueCopy = values_test::ValuesTest;
using RValueRelease = values_test::ValuesTest;
using RValueString = values_test::ValuesTest;
using RValueAssign = values_test::ValuesTest;
using RValueOperand = values_test::ValuesTest;
using RValueCounts = values_test::ValuesTest;

TEST_F(RValueLayout, SixteenBytesPayloadFlagsKind)
{
    EXPECT_EQ(sizeof(RValue), 16u);
    EXPECT_EQ(offsetof(RValue, flags), 8u);
    EXPECT_EQ(offsetof(RValue, kind), 12u);
}

TEST_F(RValueKindName, EveryKindAndTheTopBitsMasked)
{
    const struct {
        uint32_t kind;
        const char* name;
    } table[] = {
        {0, "number"}, {1, "string"}, {2, "array"}, {3, "ptr"}, {4, "vec3"}, {5, "undefined"},
        {6, "object"}, {7, "int32"}, {8, "vec4"}, {9, "vec44"}, {10, "int64"}, {11, "accessor"},
        {12, "null"}, {13, "bool"}, {14, "iterator"}, {15, "unknown"}, {VALUE_UNSET, "unknown"},
        {0x01000000u | VALUE_INT32, "int32"}, {0xFF000000u | VALUE_STRING, "string"},
    };
    for (const auto& row : table) {
        RValue v = OfKind(row.kind);
        EXPECT_STREQ(RValue_KindName(&v), row.name) << "kind " << row.kind;
    }
}

TEST_F(RValueCopy, CopyClassOfEveryPlainKind)
{
    const uint64_t payload = 0x1122334455667788ull;
    const struct {
        uint32_t kind;
        uint64_t expected;
    } table[] = {
        {VALUE_REAL, payload},      {VALUE_BOOL, payload},       {VALUE_INT64, payload},
        {VALUE_PTR, payload},       // all 8 bytes of a pointer
        {VALUE_INT32, 0x55667788u}, {VALUE_ITERATOR, 0x55667788u},
        {VALUE_VEC3, 0},            {VALUE_UNDEFINED, 0},        {VALUE_VEC4, 0},
        {VALUE_VEC44, 0},           {VALUE_ACCESSOR, 0},         {VALUE_NULL, 0},
        {VALUE_OBJECT, payload},    {0x02000000u | VALUE_INT64, payload},
    };
    for (const auto& row : table) {
        RValue src = OfKind(row.kind);
        src.v64 = static_cast<int64_t>(payload);
        src.flags = 7;
        RValue dst;
        memset(static_cast<void*>(&dst), 0xAB, sizeof dst);
        RValue_Copy(&dst, &src);
        EXPECT_EQ(dst.kind, row.kind);
        EXPECT_EQ(dst.flags, 7u);
        EXPECT_EQ(static_cast<uint64_t>(dst.v64), row.expected) << "kind " << row.kind;
    }
}

TEST_F(RValueRelease, KindsWithoutContentAreUntouched)
{
    CountedObject::destroyed = 0;
    for (uint32_t kind : {VALUE_UNDEFINED, VALUE_REAL, VALUE_INT32, VALUE_INT64, VALUE_BOOL, VALUE_OBJECT,
                          VALUE_NULL, VALUE_VEC3, VALUE_UNSET}) {
        RValue v = OfKind(kind);
        volatile int64_t payload = 1234;  // opaque to the optimiser
        v.v64 = payload;
        RValue_Free(&v);
        EXPECT_EQ(v.v64, 1234) << "kind " << kind;
        EXPECT_EQ(v.kind, kind);
    }
    CountedObject* kept = new CountedObject;
    RValue p = Ptr(kept);
    RValue_Free(&p);
    EXPECT_EQ(CountedObject::destroyed, 0);  // not owned
    delete kept;
    CountedObject::destroyed = 0;

    RValue owned = Ptr(new CountedObject);
    owned.flags = RVALUE_FLAG_OWNS_PTR;
    RValue_Release(&owned);
    EXPECT_EQ(CountedObject::destroyed, 1);
    EXPECT_EQ(owned.kind, VALUE_UNDEFINED);
    EXPECT_EQ(owned.v64, 0);
    EXPECT_EQ(owned.flags, 0u);
}

TEST_F(RValueString, CountedCopiesShareOneRecord)
{
    RValue a = Str("hello");
    StringRef* s = a.pStr;
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->m_text, "hello");
    EXPECT_EQ(s->m_length, 5u);
    EXPECT_EQ(Count(s), 1);

    RValue b;
    RValue_Copy(&b, &a);
    EXPECT_EQ(b.pStr, s);
    EXPECT_EQ(Count(s), 2);
    RValue_Free(&a);
    EXPECT_EQ(a.pStr, nullptr);
    EXPECT_EQ(Count(s), 1);
    EXPECT_STREQ(b.pStr->m_text, "hello");
    RValue_Free(&b);  // last reference: the sanitizer build checks the free
}

TEST_F(RValueString, NullTextAndFlagsWord)
{
    RValue v;
    v.flags = 0x55;
    RValue_InitString(&v, nullptr);
    EXPECT_EQ(v.kind, VALUE_STRING);
    EXPECT_EQ(v.flags, 0x55u);  // InitString leaves the flags alone
    ASSERT_NE(v.pStr, nullptr);
    EXPECT_EQ(v.pStr->m_text, nullptr);
    EXPECT_EQ(v.pStr->m_length, 0u);
    EXPECT_EQ(TextOf(v), "");
    EXPECT_STREQ(RValue_KindName(&v), "string");

    RValue_SetString(&v, "x");  // releases, clears the flags
    EXPECT_EQ(v.flags, 0u);
    EXPECT_STREQ(v.pStr->m_text, "x");
    RValue_Free(&v);
    StringRef_Unref(nullptr);  // accepted
}

TEST_F(RValueString, RecordLearnsItsCharactersOnce)
{
    RValue ascii = Str("plain");
    EXPECT_TRUE(ascii.pStr->m_isAscii);
    EXPECT_EQ(ascii.pStr->m_charLength, 5);
    RValue utf = Str("h\xC3\xA9llo \xF0\x9F\x99\x82");  // é and an emoji
    EXPECT_FALSE(utf.pStr->m_isAscii);
    EXPECT_EQ(utf.pStr->m_length, 11u);
    EXPECT_EQ(utf.pStr->m_charLength, 7);
    RValue_Free(&ascii);
    RValue_Free(&utf);
}

// Each multi-byte character at every place of texts that end on and off an
// eight-byte boundary, and bytes that are not valid UTF-8 (a lone lead byte,
// a lone continuation byte): the count is the bytes that are not 10xxxxxx.
TEST_F(RValueString, CharacterCountHoldsAtEveryPlaceOfALongText)
{
    const std::string pieces[] = {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x99\x82", "\xFF", "\x80", "\x7F"};
    for (const std::string& piece : pieces)
        for (size_t length : {0u, 7u, 8u, 9u, 31u, 40u})
            for (size_t at = 0; at <= length; ++at) {
                const std::string text = std::string(at, 'a') + piece + std::string(length - at, 'b');
                int32_t expected = 0;
                bool ascii = true;
                for (unsigned char c : text) {
                    expected += (c & 0xC0) != 0x80;
                    ascii = ascii && c < 0x80;
                }
                StringRef* record = StringRef_CreateCopyN(text.data(), text.size());
                EXPECT_EQ(record->m_charLength, expected) << length << " at " << at;
                EXPECT_EQ(record->m_isAscii, ascii) << length << " at " << at;
                StringRef_Unref(record);
            }
    // Longer than one round of lane counts (255 blocks of 16 bytes).
    std::string longText;
    for (int i = 0; i < 3000; ++i) longText += "a\xC3\xA9\xE2\x82\xAC";  // 3 characters in 6 bytes
    StringRef* record = StringRef_CreateCopyN(longText.data(), longText.size());
    EXPECT_EQ(record->m_charLength, 9000);
    EXPECT_FALSE(record->m_isAscii);
    StringRef_Unref(record);
}

TEST_F(RValueString, SetStringRecordSharesTheRecord)
{
    StringRef* record = StringRef_CreateCopy("caption");
    RValue v = Real(3);
    RValue_SetStringRecord(&v, record);
    EXPECT_EQ(v.pStr, record);
    EXPECT_EQ(Count(record), 2);
    RValue_Free(&v);
    EXPECT_EQ(Count(record), 1);
    EXPECT_STREQ(record->m_text, "caption");  // the record's own reference keeps it
    record->Release();
}

TEST_F(RValueAssign, SelfAssignmentChangesNothing)
{
    RValue s = Str("me");
    StringRef* rec = s.pStr;
    RValue_Assign(&s, &s);
    EXPECT_EQ(s.pStr, rec);
    EXPECT_EQ(Count(rec), 1);
    RValue_Free(&s);
}

TEST_F(RValueAssign, SameArrayAssignmentKeepsTheArrayAlive)
{
    RValue a = Undef();
    RValue_ArraySlotForWrite(&a, 0);
    ArrayRef* arr = a.pArr;
    RValue b;
    RValue_Copy(&b, &a);  // a is the owner
    EXPECT_EQ(Count(arr), 2);
    RValue_Assign(&a, &b);  // a gives up its hold first, then takes b's array
    EXPECT_EQ(a.pArr, arr);
    EXPECT_EQ(Count(arr), 2);
    EXPECT_EQ(arr->m_owner.load(), &b);  // the released owner's place goes to the source
    RValue_Free(&a);
    RValue_Free(&b);
}

TEST_F(RValueAssign, SourceInsideTheReleasedDestinationSurvives)
{
    // dest is the only holder of an array whose element is the source.
    RValue dest = Undef();
    RValue elem = Str("inner");
    RValue_SetArrayElement(&dest, &elem, 0);
    RValue_Free(&elem);
    RValue* inner = RValue_ArrayElementPtr(&dest, 0);
    RValue_Assign(&dest, inner);
    ASSERT_EQ(dest.kind, VALUE_STRING);
    EXPECT_STREQ(dest.pStr->m_text, "inner");
    EXPECT_EQ(Count(dest.pStr), 1);
    RValue_Free(&dest);
}

TEST_F(RValueAssign, PayloadByCopyClass)
{
    RValue d = Real(5.0);
    RValue n = OfKind(VALUE_NULL);
    RValue_Assign(&d, &n);
    EXPECT_EQ(d.kind, VALUE_NULL);
    EXPECT_EQ(d.val, 5.0);  // copy class 6 leaves the destination's payload

    RValue s = Str("abc");
    RValue i = I32(-7);
    RValue_Assign(&s, &i);  // the old string is released
    EXPECT_EQ(s.kind, VALUE_INT32);
    EXPECT_EQ(s.v32, -7);
    EXPECT_EQ(static_cast<uint64_t>(s.v64) >> 32, 0u);

    RValue t = Str("t");
    RValue_Assign(&s, &t);
    EXPECT_EQ(s.pStr, t.pStr);
    EXPECT_EQ(Count(t.pStr), 2);
    RValue_Free(&s);
    RValue_Free(&t);
}

TEST_F(RValueOperand, DecodesEveryDataType)
{
    alignas(8) uint8_t bytes[32];
    RValue v;

    double d = 2.5;
    memcpy(bytes, &d, 8);
    v.flags = 9;
    EXPECT_EQ(RValue_FromOperand(&v, 0, bytes), bytes + 8);
    EXPECT_EQ(v.kind, VALUE_REAL);
    EXPECT_EQ(v.val, 2.5);
    EXPECT_EQ(v.flags, 9u);  // flags are left as they were

    float f = -1.5f;
    memcpy(bytes, &f, 4);
    EXPECT_EQ(RValue_FromOperand(&v, 1, bytes), bytes + 4);
    EXPECT_EQ(v.val, -1.5);

    int32_t i = -42;
    memcpy(bytes, &i, 4);
    EXPECT_EQ(RValue_FromOperand(&v, 2, bytes), bytes + 4);
    EXPECT_EQ(v.kind, VALUE_REAL);
    EXPECT_EQ(v.val, -42.0);

    int64_t l = 1ll << 40;
    memcpy(bytes, &l, 8);
    EXPECT_EQ(RValue_FromOperand(&v, 3, bytes), bytes + 8);
    EXPECT_EQ(v.val, 1099511627776.0);

    int32_t b = 1;
    memcpy(bytes, &b, 4);
    EXPECT_EQ(RValue_FromOperand(&v, 4, bytes), bytes + 4);
    EXPECT_EQ(v.kind, VALUE_BOOL);
    EXPECT_EQ(v.val, 1.0);

    RValue whole = I64(77);
    whole.flags = 3;
    memcpy(bytes, &whole, 16);
    EXPECT_EQ(RValue_FromOperand(&v, 5, bytes), bytes + 16);
    EXPECT_EQ(v.kind, VALUE_INT64);
    EXPECT_EQ(v.v64, 77);
    EXPECT_EQ(v.flags, 3u);

    StringRef* s = StringRef_CreateCopy("op");
    memcpy(bytes, &s, sizeof s);
    EXPECT_EQ(RValue_FromOperand(&v, 6, bytes), bytes + sizeof(void*));
    EXPECT_EQ(v.kind, VALUE_STRING);
    EXPECT_EQ(v.pStr, s);
    EXPECT_EQ(Count(s), 1);  // no reference added
    RValue_Free(&v);

    v = Real(1);
    EXPECT_EQ(RValue_FromOperand(&v, 9, bytes), bytes);
    EXPECT_EQ(v.kind, VALUE_UNDEFINED);
    EXPECT_EQ(v.v64, 0);

    for (int type : {7, 8, 10}) {
        v = Real(8);
        EXPECT_EQ(RValue_FromOperand(&v, type, bytes), bytes);
        EXPECT_EQ(v.kind, VALUE_REAL);
        EXPECT_EQ(v.val, 8.0);
    }
}

TEST_F(RValueCounts, ExactWhileAnotherThreadReleases)
{
    // The collector's thread releases values while the main thread copies.
    RValue s = Str("shared");
    RValue a = Undef();
    RValue_ArraySlotForWrite(&a, 0);
    const int n = 200000;
    std::vector<RValue> released(2 * n);
    for (int k = 0; k < n; ++k) {
        RValue_Copy(&released[2 * k], &s);
        RValue_Copy(&released[2 * k + 1], &a);
    }
    std::thread other([&] {
        for (auto& v : released) RValue_Free(&v);
    });
    for (int k = 0; k < n; ++k) {
        RValue c, d;
        RValue_Copy(&c, &s);
        RValue_Copy(&d, &a);
        RValue_Free(&c);
        RValue_Free(&d);
    }
    other.join();
    EXPECT_EQ(Count(s.pStr), 1);
    EXPECT_EQ(Count(a.pArr), 1);
    RValue_Free(&s);
    RValue_Free(&a);
}
