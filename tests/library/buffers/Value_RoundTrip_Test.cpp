// The binary form of script values through real buffers: every kind, nested
// arrays, every buffer kind and alignment, and damaged data.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "library/buffer/Buffer_Standard.h"
#include "runtime/Array_Ref.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue_Binary.h"

namespace {

struct Owned {
    RValue v;
    Owned() { RValue_SetUndefined(&v); }
    Owned(const Owned&) = delete;
    ~Owned() { RValue_Free(&v); }
};

void SetElement(RValue* array, int32_t row, int32_t column, const RValue& element)
{
    RValue_SetArrayElement(array, &element, row * ARRAY_ROW_STRIDE + column);
}

RValue Real(double d)
{
    RValue v;
    RValue_InitReal(&v, d);
    return v;
}

// Deep comparison of kinds and payloads as the binary form keeps them.
bool SameValue(const RValue* a, const RValue* b, std::string* why)
{
    const uint32_t ka = a->kind & MASK_KIND_RVALUE, kb = b->kind & MASK_KIND_RVALUE;
    if (ka != kb) {
        *why = "kind " + std::to_string(ka) + " vs " + std::to_string(kb);
        return false;
    }
    switch (ka) {
    case VALUE_REAL:
    case VALUE_BOOL:
        if (std::memcmp(&a->val, &b->val, 8) != 0) *why = "number";
        return why->empty();
    case VALUE_STRING: {
        const char* ta = RValue_GetStringText(a);
        const char* tb = RValue_GetStringText(b);
        if (std::string(ta ? ta : "") != std::string(tb ? tb : "")) *why = "text";
        return why->empty();
    }
    case VALUE_INT32:
        if (a->v32 != b->v32) *why = "int32";
        return why->empty();
    case VALUE_INT64:
    case VALUE_PTR:
        if (a->v64 != b->v64) *why = "64 bits";
        return why->empty();
    case VALUE_ARRAY: {
        const int32_t ra = a->pArr ? a->pArr->m_rowCount : 0, rb = b->pArr ? b->pArr->m_rowCount : 0;
        if (ra != rb) {
            *why = "row count";
            return false;
        }
        for (int32_t r = 0; r < ra; ++r) {
            const ArrayRow& x = a->pArr->m_rows[r];
            const ArrayRow& y = b->pArr->m_rows[r];
            if (x.length != y.length) {
                *why = "row length";
                return false;
            }
            for (int32_t k = 0; k < x.length; ++k)
                if (!SameValue(&x.items[k], &y.items[k], why)) return false;
        }
        return true;
    }
    default:
        return true;  // kinds whose payload is not kept
    }
}

// An array of three rows: numbers, a text, an empty row, and a nested array
// that itself holds an array; it ends with a number so that every cut of its
// form falls inside a value.
void MakeNested(RValue* out)
{
    RValue_SetUndefined(out);
    SetElement(out, 0, 0, Real(1.5));
    Owned text;
    RValue_InitString(&text.v, "level \xc3\xa9 data");
    SetElement(out, 0, 1, text.v);
    RValue i32;
    RValue_InitInt32(&i32, -7);
    SetElement(out, 0, 2, i32);

    Owned inner, innermost;
    RValue_SetUndefined(&innermost.v);
    SetElement(&innermost.v, 0, 0, Real(3.0));
    SetElement(&inner.v, 0, 0, innermost.v);
    SetElement(&inner.v, 1, 1, Real(4.0));  // (1, 0) is left as made
    SetElement(out, 2, 0, inner.v);
    RValue i64;
    RValue_InitInt64(&i64, 0x7FFFFFFFFFFFLL);
    SetElement(out, 2, 1, i64);
    SetElement(out, 2, 2, Real(-0.25));
    // Row 1 exists with no elements because row 2 was made.
}

std::vector<uint8_t> FormOf(const RValue* v)
{
    Buffer_Standard b(1, eBuffer_Grow, 1);
    b.m_UsedSize = 0;
    EXPECT_TRUE(RValue_WriteToBuffer(v, &b));
    return std::vector<uint8_t>(b.m_pData, b.m_pData + b.m_Position);
}

}  // namespace

TEST(ValueForm, EveryKindRoundTrips)
{
    std::vector<RValue> values;
    auto add = [&](uint32_t kind, int64_t payload) {
        RValue v;
        v.v64 = payload;
        v.flags = 0;
        v.kind = kind;
        values.push_back(v);
    };
    values.push_back(Real(-123.456));
    RValue b;
    RValue_InitBool(&b, true);
    values.push_back(b);
    RValue s;
    RValue_InitString(&s, "text");
    values.push_back(s);
    RValue empty;
    RValue_InitString(&empty, "");
    values.push_back(empty);
    RValue i32;
    RValue_InitInt32(&i32, INT32_MIN);
    values.push_back(i32);
    RValue i64;
    RValue_InitInt64(&i64, INT64_MIN + 3);
    values.push_back(i64);
    RValue p;
    RValue_InitPtr(&p, reinterpret_cast<void*>(0x12345678));
    values.push_back(p);
    add(VALUE_UNDEFINED, 0);
    add(VALUE_NULL, 0);
    add(VALUE_OBJECT, 0);  // objects come back with a null reference
    add(VALUE_VEC3, 0);
    add(VALUE_ACCESSOR, 0);
    Owned nested;
    MakeNested(&nested.v);
    RValue copy;
    RValue_Copy(&copy, &nested.v);
    values.push_back(copy);

    // Every buffer kind that holds the whole sequence, at several alignments.
    struct Layout {
        int kind, size, alignment;
    };
    const Layout layouts[] = {{eBuffer_Grow, 1, 1}, {eBuffer_Grow, 0, 4}, {eBuffer_Grow, 3, 8},
                              {eBuffer_Fixed, 4096, 1}, {eBuffer_Fixed, 4096, 8}, {eBuffer_Wrap, 4096, 4}};
    for (const Layout& l : layouts) {
        Buffer_Standard buf(l.size, l.kind, l.alignment);
        for (const RValue& v : values) ASSERT_TRUE(RValue_WriteToBuffer(&v, &buf)) << l.kind;
        buf.Seek(eBuffer_SeekStart, 0);
        for (const RValue& v : values) {
            RValue back;
            ASSERT_TRUE(RValue_ReadFromBuffer(&back, &buf)) << l.kind << " kind " << v.kind;
            std::string why;
            EXPECT_TRUE(SameValue(&v, &back, &why)) << l.kind << "/" << l.alignment << " kind " << v.kind << ": " << why;
            RValue_Free(&back);
        }
    }
    for (RValue& v : values) RValue_Free(&v);
}

TEST(ValueForm, BinaryLayout)
{
    // The kind as s32, then the payload: here an int32 and a string.
    RValue i;
    RValue_InitInt32(&i, 0x01020304);
    EXPECT_EQ(FormOf(&i), (std::vector<uint8_t>{7, 0, 0, 0, 4, 3, 2, 1}));
    Owned s;
    RValue_InitString(&s.v, "ab");
    EXPECT_EQ(FormOf(&s.v), (std::vector<uint8_t>{1, 0, 0, 0, 'a', 'b', 0}));
    // A string value without a record writes the one-byte text 4.
    RValue n;
    n.pStr = nullptr;
    n.flags = 0;
    n.kind = VALUE_STRING;
    EXPECT_EQ(FormOf(&n), (std::vector<uint8_t>{1, 0, 0, 0, 4, 0}));
}

TEST(ValueForm, FullBufferRefusesTheWrite)
{
    Owned nested;
    MakeNested(&nested.v);
    const size_t need = FormOf(&nested.v).size();
    Buffer_Standard small((int32_t)need - 1, eBuffer_Fixed, 1);
    EXPECT_FALSE(RValue_WriteToBuffer(&nested.v, &small));
    Buffer_Standard exact((int32_t)need, eBuffer_Fixed, 1);
    EXPECT_TRUE(RValue_WriteToBuffer(&nested.v, &exact));
}

TEST(ValueForm, EveryTruncationFails)
{
    Owned nested;
    MakeNested(&nested.v);
    const std::vector<uint8_t> form = FormOf(&nested.v);
    TErrStreamConsole quiet;
    tagIConsole* saved = g_MainConsole;
    g_MainConsole = &quiet;
    for (size_t n = 0; n < form.size(); ++n) {
        Buffer_Standard b((int32_t)n, eBuffer_Fixed, 1);
        if (n) std::memcpy(b.m_pData, form.data(), n);
        RValue back;
        EXPECT_FALSE(RValue_ReadFromBuffer(&back, &b)) << "cut at " << n;
        EXPECT_EQ(back.kind & MASK_KIND_RVALUE, (uint32_t)VALUE_UNDEFINED);
        RValue_Free(&back);
    }
    g_MainConsole = saved;
    EXPECT_NE(std::strstr(quiet.Text(), "Damaged value data in buffer"), nullptr);
}

TEST(ValueForm, DamagedCountsAndKinds)
{
    auto s32 = [](std::vector<uint8_t>& out, int32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back((uint8_t)(v >> (8 * i)));
    };
    struct Case {
        const char* what;
        std::vector<int32_t> words;
        bool ok;
        uint32_t kind;
    };
    const Case cases[] = {
        {"row count beyond the data", {VALUE_ARRAY, 0x7FFFFFFF}, false, VALUE_UNDEFINED},
        {"negative row count", {VALUE_ARRAY, -1}, false, VALUE_UNDEFINED},
        {"row length beyond the data", {VALUE_ARRAY, 1, 0x40000000}, false, VALUE_UNDEFINED},
        {"negative row length", {VALUE_ARRAY, 1, -5}, false, VALUE_UNDEFINED},
        {"kind above 13 ends the read", {99, 1, 2, 3}, true, 99},
        {"negative kind word", {-1}, true, 0x00FFFFFF},
        {"empty array", {VALUE_ARRAY, 0}, true, VALUE_ARRAY},
    };
    TErrStreamConsole quiet;
    tagIConsole* saved = g_MainConsole;
    g_MainConsole = &quiet;
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes;
        for (int32_t w : c.words) s32(bytes, w);
        Buffer_Standard b((int32_t)bytes.size(), eBuffer_Fixed, 1);
        std::memcpy(b.m_pData, bytes.data(), bytes.size());
        RValue back;
        EXPECT_EQ(RValue_ReadFromBuffer(&back, &b), c.ok) << c.what;
        EXPECT_EQ(back.kind & MASK_KIND_RVALUE, c.kind) << c.what;
        RValue_Free(&back);
    }
    g_MainConsole = saved;
}
