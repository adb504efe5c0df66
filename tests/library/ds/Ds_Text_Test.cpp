// The hexadecimal text form: the writers' exact texts, the readers' layouts,
// and damaged texts.
#include <cstring>

#include "Ds_Support.h"
#include "library/ds/Ds_Text.h"
#include "runtime/Array_Ref.h"
#include "runtime/MemoryManager.h"

using namespace ds_test;

namespace {

std::string Hex(CStream& s)
{
    char* t = DsStream_ToText(&s);
    std::string r = t;
    LX_FREE(t);
    return r;
}

std::string ListText(int32_t l) { return Call("ds_list_write", {N(l)}).Text(); }

}  // namespace

TEST_F(DsTest, WritersProduceTheKnownTexts)
{
    EXPECT_EQ("2E01000000000000", ListText(NewList()));
    EXPECT_EQ("2E0100000100000000000000000000000000F03F", ListText(NewList({N(1)})));
    EXPECT_EQ("2E010000020000000100000002000000616205000000", ListText(NewList({S("ab"), U()})));

    const int32_t s = (int32_t)Call("ds_stack_create", {}).Num();
    Call("ds_stack_push", {N(s), N(1), N(2)});
    EXPECT_EQ("660000000200000000000000000000000000F03F000000000000000000000040",
              Call("ds_stack_write", {N(s)}).Text());

    const int32_t p = (int32_t)Call("ds_priority_create", {}).Num();
    Call("ds_priority_add", {N(p), S("x"), N(5)});
    EXPECT_EQ("F601000001000000000000000000000000001440010000000100000078", Call("ds_priority_write", {N(p)}).Text());

    // Value records of the other kinds.
    RValue v;
    struct Case {
        RValue value;
        const char* text;
    } cases[] = {
        {[] { RValue r; RValue_InitInt32(&r, 7); return r; }(), "0700000007000000"},
        {[] { RValue r; RValue_InitInt64(&r, -1); return r; }(), "0A000000FFFFFFFFFFFFFFFF"},
        {[] { RValue r; RValue_InitBool(&r, true); return r; }(), "0D000000000000000000F03F"},
        {[] { RValue r; RValue_InitPtr(&r, (void*)0x1234); return r; }(), "030000003412000000000000"},
        {[] { RValue r; RValue_SetUndefined(&r); r.kind = VALUE_STRING; r.pStr = nullptr; return r; }(),
         "0100000000000000"},
    };
    for (Case& c : cases) {
        CStream st;
        DsStream_WriteValue(&st, &c.value);
        EXPECT_EQ(c.text, Hex(st));
    }
    // An unsupported kind writes the kind alone and says so.
    RValue_SetUndefined(&v);
    v.kind = VALUE_NULL;
    CStream st;
    DsStream_WriteValue(&st, &v);
    EXPECT_EQ("0C000000", Hex(st));
    EXPECT_EQ("Attempting to WriteValue for unsupported type 12\n", debug.text);
}

TEST_F(DsTest, TextsReadBackIntoTheSameStructures)
{
    // A list of every supported kind, an array among them, round-trips.
    RValue arr;
    RValue_SetUndefined(&arr);
    RValue one = N(1), word = S("w");
    RValue_SetArrayElement(&arr, &one, 0);
    RValue_SetArrayElement(&arr, &word, 1 * ARRAY_ROW_STRIDE + 2);
    RValue_Free(&word);
    RValue i32, i64, b;
    RValue_InitInt32(&i32, -7);
    RValue_InitInt64(&i64, 1ll << 40);
    RValue_InitBool(&b, true);
    const int32_t l = NewList({N(2.5), S("text"), U(), i32, i64, b, arr});
    const std::string text = ListText(l);
    const int32_t back = NewList({N(99)});
    Call("ds_list_read", {N(back), S(text.c_str())});
    EXPECT_EQ("2.5,'text',undefined,i-7,l1099511627776,1,array", Show(back));
    CDS_List* list = g_DsLists.Get(back);
    EXPECT_EQ(VALUE_BOOL, list->GetItem(5)->kind);
    RValue* a = list->GetItem(6);
    ASSERT_EQ(VALUE_ARRAY, a->kind);
    ASSERT_EQ(2, a->pArr->m_rowCount);
    EXPECT_EQ(1, a->pArr->m_rows[0].length);
    EXPECT_EQ(3, a->pArr->m_rows[1].length);
    EXPECT_STREQ("w", RValue_GetStringText(&a->pArr->m_rows[1].items[2]));
    EXPECT_EQ(text, ListText(back));

    // Lower-case digits read the same.
    std::string lower = text;
    for (char& c : lower) c = (char)std::tolower((unsigned char)c);
    const int32_t low = NewList();
    Call("ds_list_read", {N(low), S(lower.c_str())});
    EXPECT_EQ(text, ListText(low));

    // Marks are not written.
    const int32_t marked = NewList({N(3)});
    Call("ds_list_mark_as_map", {N(marked), N(0)});
    const std::string mtext = ListText(marked);
    EXPECT_EQ("2E0100000100000000000000000000000000084000", mtext.substr(0, 40) + "00");
    const int32_t plain = NewList();
    Call("ds_list_read", {N(plain), S(mtext.c_str())});
    EXPECT_EQ(0u, g_DsLists.Get(plain)->GetItem(0)->kind);

    // Stack, queue and priority queue texts rebuild equal structures.
    const int32_t s = (int32_t)Call("ds_stack_create", {}).Num();
    Call("ds_stack_push", {N(s), S("bottom"), N(2)});
    const int32_t s2 = (int32_t)Call("ds_stack_create", {}).Num();
    Call("ds_stack_read", {N(s2), S(Call("ds_stack_write", {N(s)}).Text().c_str())});
    EXPECT_EQ(2, Call("ds_stack_pop", {N(s2)}).Num());
    EXPECT_EQ("bottom", Call("ds_stack_pop", {N(s2)}).Text());

    const int32_t p = (int32_t)Call("ds_priority_create", {}).Num();
    Call("ds_priority_add", {N(p), S("x"), N(5)});
    Call("ds_priority_add", {N(p), S("y"), N(9)});
    const int32_t p2 = (int32_t)Call("ds_priority_create", {}).Num();
    Call("ds_priority_read", {N(p2), S(Call("ds_priority_write", {N(p)}).Text().c_str())});
    EXPECT_EQ("y", Call("ds_priority_find_max", {N(p2)}).Text());
    EXPECT_EQ(2, Call("ds_priority_size", {N(p2)}).Num());
    EXPECT_EQ(0, TakeBadIndexReports());
}

TEST_F(DsTest, QueueTextHoldsEveryStorageSlot)
{
    const int32_t q = (int32_t)Call("ds_queue_create", {}).Num();
    for (int i = 0; i < 20; ++i) Call("ds_queue_enqueue", {N(q), N(i)});
    for (int i = 0; i < 19; ++i) Call("ds_queue_dequeue", {N(q)});
    const std::string text = Call("ds_queue_write", {N(q)}).Text();
    EXPECT_EQ("CA000000" "03000000" "02000000" "20000000", text.substr(0, 32));
    EXPECT_EQ(32u + 32u * 24u, text.size());
    const int32_t r = (int32_t)Call("ds_queue_create", {}).Num();
    Call("ds_queue_read", {N(r), S(text.c_str())});
    EXPECT_EQ(1, Call("ds_queue_size", {N(r)}).Num());
    EXPECT_EQ(19, Call("ds_queue_head", {N(r)}).Num());
    EXPECT_EQ(text, Call("ds_queue_write", {N(r)}).Text());
}

TEST_F(DsTest, ReadersAcceptTheEarlierAndLegacyLayouts)
{
    // The same bytes as version 301 (earlier layout: an int32 kind has no
    // payload) and 302 (current: it reads the 4 bytes after it).
    const int32_t l = NewList();
    Call("ds_list_read", {N(l), S("2D010000010000000700000005000000")});
    EXPECT_EQ("i0", Show(l));
    Call("ds_list_read", {N(l), S("2E010000010000000700000005000000")});
    EXPECT_EQ("i5", Show(l));
    CStream st;
    st.WriteInt32(301);
    st.WriteInt32(2);
    st.WriteInt32(VALUE_REAL);
    st.WriteDouble(-1.5);
    st.WriteInt32(VALUE_STRING);
    st.WriteString("hi");
    Call("ds_list_read", {N(l), S(Hex(st).c_str())});
    EXPECT_EQ("-1.5,'hi'", Show(l));

    // Legacy: every value a kind, a double and a string.
    CStream lg;
    lg.WriteInt32(102);
    lg.WriteInt32(2);
    lg.WriteInt32(VALUE_REAL);
    lg.WriteDouble(4.5);
    lg.WriteString("ignored");
    lg.WriteInt32(VALUE_STRING);
    lg.WriteDouble(0);
    lg.WriteString("kept");
    const std::string legacy = Hex(lg);
    const int32_t s = (int32_t)Call("ds_stack_create", {}).Num();
    Call("ds_stack_read", {N(s), S(legacy.c_str()), N(1)});
    EXPECT_EQ("kept", Call("ds_stack_pop", {N(s)}).Text());
    EXPECT_EQ(4.5, Call("ds_stack_pop", {N(s)}).Num());

    // An unknown kind in the current layout reads as undefined with a line.
    CStream uk;
    uk.WriteInt32(302);
    uk.WriteInt32(1);
    uk.WriteInt32(0x40000000);
    const int32_t u = NewList();
    debug.text.clear();
    Call("ds_list_read", {N(u), S(Hex(uk).c_str())});
    EXPECT_EQ("undefined", Show(u));
    EXPECT_EQ("Attempting to ReadValue for unsupported type 1073741824\n", debug.text);
}

TEST_F(DsTest, RefusedAndDamagedTextsLeaveTheStructureUnchangedOrEmpty)
{
    struct Case {
        const char* what;
        const char* text;
        bool keeps;  // another version: unchanged; damaged: emptied
    } cases[] = {
        {"not hexadecimal", "zz2E01000000000000", true},
        {"empty", "", true},
        {"other kind's version", "6600000000000000", true},
        {"count beyond the data", "2E010000FFFFFF7F", false},
        {"negative count", "2E010000FFFFFFFF", false},
        {"string longer than the data", "2E01000001000000010000006400000061", false},
        {"negative string length", "2E0100000100000001000000FFFFFFFF", false},
        {"array rows beyond the data", "2E010000010000000200000000000010", false},
    };
    for (const Case& c : cases) {
        const int32_t l = NewList({N(5), S("keep")});
        Call("ds_list_read", {N(l), S(c.text)});
        EXPECT_EQ(c.keeps ? "5,'keep'" : "", Show(l)) << c.what;
        Call("ds_list_destroy", {N(l)});
    }

    // A truncated text within what its counts allow reads zeros.
    const int32_t t = NewList();
    Call("ds_list_read", {N(t), S("2E010000020000000000000000000000")});
    EXPECT_EQ("0,0", Show(t));

    // Arrays nested deeper than the reader allows are refused.
    std::string deep = "2E01000001000000";
    for (int i = 0; i < 100; ++i) deep += "020000000100000001000000";
    deep += "05000000";
    const int32_t d = NewList({N(1)});
    Call("ds_list_read", {N(d), S(deep.c_str())});
    EXPECT_EQ("", Show(d));

    // Queue positions outside the slots of the text are refused.
    const char* queues[] = {"CA000000050000000000000001000000" "0500000005000000",
                            "CA000000000000000100000001000000" "05000000",
                            "CA0000000100000000000000FFFFFFFF"};
    for (const char* text : queues) {
        const int32_t q = (int32_t)Call("ds_queue_create", {}).Num();
        Call("ds_queue_enqueue", {N(q), N(1)});
        Call("ds_queue_read", {N(q), S(text)});
        EXPECT_EQ(0, Call("ds_queue_size", {N(q)}).Num()) << text;
        EXPECT_TRUE(Call("ds_queue_dequeue", {N(q)}).IsUndefined()) << text;
    }
    // A priority count needing more records than the text holds.
    const int32_t p = (int32_t)Call("ds_priority_create", {}).Num();
    Call("ds_priority_add", {N(p), N(1), N(1)});
    Call("ds_priority_read", {N(p), S("F6010000020000000500000005000000")});
    EXPECT_EQ(0, Call("ds_priority_size", {N(p)}).Num());
    EXPECT_EQ(0, TakeBadIndexReports());
}
