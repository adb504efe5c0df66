// List built-ins: growth, positions, set and its variants, sort, shuffle, copy.
#include "Ds_Support.h"
#include "runtime/Random.h"

using namespace ds_test;

TEST_F(DsTest, ListGrowsBySixteenThenByAnEighth)
{
    const int32_t l = NewList();
    CDS_List* list = g_DsLists.Get(l);
    std::vector<int32_t> capacities;
    for (int i = 0; i < 205; ++i) {
        Call("ds_list_add", {N(l), N(i)});
        if (capacities.empty() || capacities.back() != list->m_capacity) capacities.push_back(list->m_capacity);
    }
    EXPECT_EQ((std::vector<int32_t>{16, 32, 48, 64, 80, 96, 112, 128, 144, 162, 182, 204, 229}), capacities);
    EXPECT_EQ(205, Call("ds_list_size", {N(l)}).Num());
    EXPECT_EQ(204, Call("ds_list_find_value", {N(l), N(204)}).Num());
    // Several values in one add, in argument order.
    const int32_t m = NewList();
    Call("ds_list_add", {N(m), N(1), S("b"), U()});
    EXPECT_EQ("1,'b',undefined", Show(m));
}

TEST_F(DsTest, ListPositionsOutsideTheListAreIgnored)
{
    const int32_t l = NewList({N(1), N(2), N(3)});
    Call("ds_list_insert", {N(l), N(3), N(4)});  // at the size: appends
    Call("ds_list_insert", {N(l), N(5), N(9)});  // past it: nothing
    Call("ds_list_insert", {N(l), N(-1), N(9)});
    Call("ds_list_insert", {N(l), N(0), S("first")});
    EXPECT_EQ("'first',1,2,3,4", Show(l));
    Call("ds_list_delete", {N(l), N(5)});
    Call("ds_list_delete", {N(l), N(-1)});
    Call("ds_list_delete", {N(l), N(0)});
    EXPECT_EQ("1,2,3,4", Show(l));
    Call("ds_list_replace", {N(l), N(4), N(0)});
    Call("ds_list_replace", {N(l), N(1), S("two")});
    EXPECT_EQ("1,'two',3,4", Show(l));
    EXPECT_TRUE(Call("ds_list_find_value", {N(l), N(4)}).IsUndefined());
    EXPECT_TRUE(Call("ds_list_find_value", {N(l), N(-1)}).IsUndefined());
    EXPECT_EQ("two", Call("ds_list_find_value", {N(l), N(1)}).Text());
    EXPECT_EQ(1, Call("ds_list_find_index", {N(l), S("two")}).Num());
    EXPECT_EQ(-1, Call("ds_list_find_index", {N(l), S("three")}).Num());
    EXPECT_EQ(0, Call("ds_list_empty", {N(l)}).Num());
    // Marking outside the list marks nothing.
    EXPECT_TRUE(Call("ds_list_mark_as_map", {N(l), N(9)}).IsUndefined());
    EXPECT_EQ(0, TakeBadIndexReports());
}

TEST_F(DsTest, ListSetGrowsTheListAndItsVariantsAnswer)
{
    const int32_t l = NewList();
    Call("ds_list_set", {N(l), N(5), S("v")});
    EXPECT_EQ("0,0,0,0,0,'v'", Show(l));

    Call("ds_list_set", {N(l), N(-1), N(7)});
    EXPECT_EQ("LIST 0 index is negative (-1)\n", main.text);
    EXPECT_EQ("0,0,0,0,0,'v'", Show(l));
    EXPECT_TRUE(errors().empty());

    Out post = Call("ds_list_set_post", {N(l), N(5), N(8)});
    EXPECT_EQ("v", post.Text());
    Out pre = Call("ds_list_set_pre", {N(l), N(1), S("p")});
    EXPECT_EQ("p", pre.Text());
    EXPECT_EQ("0,'p',0,0,0,8", Show(l));

    // The variants raise the fatal error for a negative position.
    Call("ds_list_set_post", {N(l), N(-2), N(1)});
    ASSERT_EQ(1u, errors().size());
    EXPECT_EQ("DS_LIST index is negative (-2)\n", errors()[0]);
    EXPECT_EQ("0,'p',0,0,0,8", Show(l));
}

TEST_F(DsTest, ListSortIsStableAscendingAndReversesTiesDescending)
{
    const int32_t l = NewList({N(2), S("10"), N(1)});
    Call("ds_list_sort", {N(l), N(1)});
    EXPECT_EQ("1,2,'10'", Show(l));

    const int32_t m = NewList({N(3), N(1), N(3.000000001)});
    Call("ds_list_sort", {N(m), N(1)});
    CDS_List* list = g_DsLists.Get(m);
    EXPECT_EQ(1.0, list->GetItem(0)->val);
    EXPECT_EQ(3.0, list->GetItem(1)->val);
    EXPECT_EQ(3.000000001, list->GetItem(2)->val);
    Call("ds_list_sort", {N(m), N(0)});
    EXPECT_EQ(3.000000001, list->GetItem(0)->val);
    EXPECT_EQ(3.0, list->GetItem(1)->val);
    EXPECT_EQ(1.0, list->GetItem(2)->val);

    // Marks travel with their elements.
    const int32_t k = NewList({N(5), N(4)});
    Call("ds_list_mark_as_map", {N(k), N(0)});
    Call("ds_list_sort", {N(k), N(1)});
    EXPECT_EQ("4,5", Show(k));
    EXPECT_EQ(DS_MARK_MAP, g_DsLists.Get(k)->GetItem(1)->kind & DS_MARK_BITS);
    EXPECT_EQ(0u, g_DsLists.Get(k)->GetItem(0)->kind & DS_MARK_BITS);
}

TEST_F(DsTest, ListShuffleIsAPermutationFromTheEngineGenerator)
{
    std::vector<RValue> values;
    for (int i = 0; i < 20; ++i) values.push_back(N(i));
    const int32_t a = NewList(values);
    std::vector<RValue> again;
    for (int i = 0; i < 20; ++i) again.push_back(N(i));
    const int32_t b = NewList(again);

    Random_SetSeed(42);
    Call("ds_list_shuffle", {N(a)});
    Random_SetSeed(42);
    Call("ds_list_shuffle", {N(b)});
    EXPECT_EQ(Show(a), Show(b));
    EXPECT_NE("0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19", Show(a));
    // Same seed, same order; every element still there once.
    CDS_List* list = g_DsLists.Get(a);
    std::vector<int> seen(20, 0);
    for (int i = 0; i < 20; ++i) ++seen[(int)list->GetItem(i)->val];
    EXPECT_EQ(std::vector<int>(20, 1), seen);
    // count x 8 rounds of two draws.
    Random_SetSeed(42);
    for (int i = 0; i < 20 * 8 * 2; ++i) Random_Next();
    const uint32_t next = Random_Next();
    Random_SetSeed(42);
    Call("ds_list_shuffle", {N(b)});
    EXPECT_EQ(next, Random_Next());

    const int32_t empty = NewList();
    Call("ds_list_shuffle", {N(empty)});
    EXPECT_EQ(0, Call("ds_list_size", {N(empty)}).Num());
}

TEST_F(DsTest, ListCopyDuplicatesValuesAndKeepsTheSourceIntact)
{
    const int32_t src = NewList({S("a"), N(2)});
    const int32_t dst = NewList({S("old"), N(1), N(1), N(1)});
    Call("ds_list_copy", {N(dst), N(src)});
    EXPECT_EQ("'a',2", Show(dst));
    Call("ds_list_replace", {N(src), N(0), S("changed")});
    EXPECT_EQ("'a',2", Show(dst));
    Call("ds_list_copy", {N(src), N(src)});
    EXPECT_EQ("'changed',2", Show(src));
    Call("ds_list_destroy", {N(src)});
    EXPECT_EQ("a", Call("ds_list_find_value", {N(dst), N(0)}).Text());
}
