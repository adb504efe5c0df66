// Stacks, queues and priority queues.
#include "Ds_Support.h"

using namespace ds_test;

TEST_F(DsTest, StackPushesInArgumentOrderAndPops)
{
    const int32_t s = (int32_t)Call("ds_stack_create", {}).Num();
    Call("ds_stack_push", {N(s), N(1), S("two"), N(3)});
    EXPECT_EQ(3, Call("ds_stack_size", {N(s)}).Num());
    EXPECT_EQ(3, Call("ds_stack_top", {N(s)}).Num());
    EXPECT_EQ(3, Call("ds_stack_pop", {N(s)}).Num());
    EXPECT_EQ("two", Call("ds_stack_pop", {N(s)}).Text());
    EXPECT_EQ(1, Call("ds_stack_pop", {N(s)}).Num());
    EXPECT_TRUE(Call("ds_stack_pop", {N(s)}).IsUndefined());
    EXPECT_TRUE(Call("ds_stack_top", {N(s)}).IsUndefined());
    EXPECT_EQ(1, Call("ds_stack_empty", {N(s)}).Num());
    // Growth by 16 entries.
    for (int i = 0; i < 17; ++i) Call("ds_stack_push", {N(s), N(i)});
    EXPECT_EQ(32, g_DsStacks.Get(s)->m_capacity);

    const int32_t t = (int32_t)Call("ds_stack_create", {}).Num();
    Call("ds_stack_copy", {N(t), N(s)});
    EXPECT_EQ(17, Call("ds_stack_size", {N(t)}).Num());
    EXPECT_EQ(16, Call("ds_stack_pop", {N(t)}).Num());
    Call("ds_stack_copy", {N(t), N(t)});
    EXPECT_EQ(16, Call("ds_stack_size", {N(t)}).Num());
    Call("ds_stack_clear", {N(s)});
    EXPECT_EQ(0, Call("ds_stack_size", {N(s)}).Num());
    EXPECT_EQ(0, g_DsStacks.Get(s)->m_capacity);
    EXPECT_EQ(0, TakeBadIndexReports());
}

TEST_F(DsTest, QueueMovesItsItemsToTheFrontAfterHalfIsDequeued)
{
    const int32_t q = (int32_t)Call("ds_queue_create", {}).Num();
    CDS_Queue* queue = g_DsQueues.Get(q);
    for (int i = 0; i < 17; ++i) Call("ds_queue_enqueue", {N(q), N(i)});
    for (int i = 0; i < 17; ++i) EXPECT_EQ(i, Call("ds_queue_dequeue", {N(q)}).Num());
    EXPECT_EQ(0, queue->m_head);
    EXPECT_EQ(0, queue->m_tail);
    EXPECT_TRUE(Call("ds_queue_dequeue", {N(q)}).IsUndefined());

    const int32_t r = (int32_t)Call("ds_queue_create", {}).Num();
    CDS_Queue* big = g_DsQueues.Get(r);
    for (int i = 0; i < 40; ++i) Call("ds_queue_enqueue", {N(r), N(i)});
    for (int i = 0; i < 17; ++i) Call("ds_queue_dequeue", {N(r)});
    EXPECT_EQ(17, big->m_head);
    for (int i = 17; i < 20; ++i) Call("ds_queue_dequeue", {N(r)});
    EXPECT_EQ(20, big->m_head);
    EXPECT_EQ(20, Call("ds_queue_dequeue", {N(r)}).Num());
    EXPECT_EQ(0, big->m_head);
    EXPECT_EQ(19, big->m_tail);
    EXPECT_EQ(21, Call("ds_queue_head", {N(r)}).Num());
    EXPECT_EQ(39, Call("ds_queue_tail", {N(r)}).Num());
    EXPECT_EQ(19, Call("ds_queue_size", {N(r)}).Num());

    // Strings survive the move (their references are counted, not dropped).
    const int32_t t = (int32_t)Call("ds_queue_create", {}).Num();
    for (int i = 0; i < 20; ++i) Call("ds_queue_enqueue", {N(t), S(std::to_string(i).c_str())});
    for (int i = 0; i < 17; ++i) EXPECT_EQ(std::to_string(i), Call("ds_queue_dequeue", {N(t)}).Text());
    EXPECT_EQ("17", Call("ds_queue_dequeue", {N(t)}).Text());
    EXPECT_EQ("19", Call("ds_queue_tail", {N(t)}).Text());

    const int32_t c = (int32_t)Call("ds_queue_create", {}).Num();
    Call("ds_queue_copy", {N(c), N(t)});
    EXPECT_EQ(Call("ds_queue_write", {N(t)}).Text(), Call("ds_queue_write", {N(c)}).Text());
    Call("ds_queue_clear", {N(t)});
    EXPECT_EQ(1, Call("ds_queue_empty", {N(t)}).Num());
    EXPECT_EQ("18", Call("ds_queue_head", {N(c)}).Text());
    EXPECT_EQ(0, TakeBadIndexReports());
}

TEST_F(DsTest, PriorityTiesGoToTheLowestPositionAndDeletionMovesTheNewest)
{
    const int32_t p = (int32_t)Call("ds_priority_create", {}).Num();
    Call("ds_priority_add", {N(p), S("a"), N(1)});
    Call("ds_priority_add", {N(p), S("b"), N(1)});
    Call("ds_priority_add", {N(p), S("c"), N(1)});
    EXPECT_EQ("a", Call("ds_priority_find_max", {N(p)}).Text());
    EXPECT_EQ("a", Call("ds_priority_delete_max", {N(p)}).Text());
    EXPECT_EQ("c", Call("ds_priority_delete_max", {N(p)}).Text());
    EXPECT_EQ("b", Call("ds_priority_delete_min", {N(p)}).Text());
    EXPECT_EQ(0, Call("ds_priority_delete_min", {N(p)}).Num());
    EXPECT_TRUE(Call("ds_priority_find_min", {N(p)}).IsUndefined());
    EXPECT_TRUE(Call("ds_priority_find_max", {N(p)}).IsUndefined());
    EXPECT_EQ(0, Call("ds_priority_delete_max", {N(p)}).Num());

    Call("ds_priority_add", {N(p), S("low"), N(-3)});
    Call("ds_priority_add", {N(p), S("high"), N(10)});
    Call("ds_priority_add", {N(p), S("mid"), N(5)});
    EXPECT_EQ("low", Call("ds_priority_find_min", {N(p)}).Text());
    EXPECT_EQ("high", Call("ds_priority_find_max", {N(p)}).Text());
    EXPECT_EQ(5, Call("ds_priority_find_priority", {N(p), S("mid")}).Num());
    EXPECT_TRUE(Call("ds_priority_find_priority", {N(p), S("none")}).IsUndefined());
    Call("ds_priority_change_priority", {N(p), S("mid"), N(20)});
    EXPECT_EQ("mid", Call("ds_priority_find_max", {N(p)}).Text());
    Call("ds_priority_delete_value", {N(p), S("low")});
    Call("ds_priority_delete_value", {N(p), S("none")});
    EXPECT_EQ(2, Call("ds_priority_size", {N(p)}).Num());
    // "mid", the newest, moved into the freed first position.
    EXPECT_EQ("mid", std::string(RValue_GetStringText(&g_DsPriorities.Get(p)->m_values[0])));
    EXPECT_EQ("high", Call("ds_priority_find_min", {N(p)}).Text());

    const int32_t c = (int32_t)Call("ds_priority_create", {}).Num();
    Call("ds_priority_copy", {N(c), N(p)});
    Call("ds_priority_clear", {N(p)});
    EXPECT_EQ(1, Call("ds_priority_empty", {N(p)}).Num());
    EXPECT_EQ(2, Call("ds_priority_size", {N(c)}).Num());
    EXPECT_EQ("mid", Call("ds_priority_find_max", {N(c)}).Text());
    Call("ds_priority_copy", {N(c), N(c)});
    EXPECT_EQ(2, Call("ds_priority_size", {N(c)}).Num());
    Call("ds_priority_destroy", {N(c)});
    EXPECT_EQ(0, Call("ds_exists", {N(c), N(eDsType_Priority)}).Num());
    EXPECT_EQ(0, TakeBadIndexReports());
}
