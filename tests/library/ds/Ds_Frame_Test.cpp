// Ids and tables, ds_exists, the precision, bad ids, nested destruction,
// collector visits and the registration order of the family.
#include <cstring>

#include "Ds_Support.h"

using namespace ds_test;

TEST_F(DsTest, FreedIdsComeBackLowestFirstWhateverTheOrderTheyWereFreedIn)
{
    for (int i = 0; i < 5; ++i) EXPECT_EQ(i, NewList());
    Call("ds_list_destroy", {N(3)});
    Call("ds_list_destroy", {N(1)});
    EXPECT_EQ(1, NewList());
    Call("ds_list_destroy", {N(0)});
    EXPECT_EQ(0, NewList());
    EXPECT_EQ(3, NewList());
    EXPECT_EQ(5, NewList());
}

TEST_F(DsTest, IdsTakeTheLowestFreeSlotPerKind)
{
    EXPECT_EQ(0, NewList());
    EXPECT_EQ(1, NewList());
    EXPECT_EQ(2, NewList());
    Call("ds_list_destroy", {N(1)});
    EXPECT_EQ(1, NewList());
    EXPECT_EQ(3, g_DsLists.count);
    EXPECT_EQ(16, g_DsLists.capacity);

    // Kinds have tables of their own, so ids overlap.
    EXPECT_EQ(0, Call("ds_stack_create", {}).Num());
    EXPECT_EQ(0, Call("ds_queue_create", {}).Num());
    EXPECT_EQ(0, Call("ds_priority_create", {}).Num());
    struct Case {
        int id, type;
        double expected;
    } cases[] = {
        {0, eDsType_List, 1}, {2, eDsType_List, 1}, {3, eDsType_List, 0},  {-1, eDsType_List, 0},
        {0, eDsType_Stack, 1}, {0, eDsType_Queue, 1}, {0, eDsType_Priority, 1}, {1, eDsType_Stack, 0},
        {0, eDsType_Map, 0},  {0, eDsType_Grid, 0},  {0, 7, 0},                {0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Call("ds_exists", {N(c.id), N(c.type)}).Num()) << c.id << " type " << c.type;
    EXPECT_EQ(0, TakeBadIndexReports());

    // Growth of a table by 16 slots at a time.
    for (int i = 0; i < 14; ++i) NewList();
    EXPECT_EQ(17, g_DsLists.count);
    EXPECT_EQ(32, g_DsLists.capacity);
    EXPECT_EQ(17, DsList_LiveCount());
    EXPECT_EQ(1, DsStack_LiveCount());
    EXPECT_EQ(1, DsQueue_LiveCount());
    EXPECT_EQ(1, DsPriority_LiveCount());
}

TEST_F(DsTest, PrecisionIsSharedAndTakenAsItsMagnitude)
{
    const int32_t l = NewList({N(0.3), N(1), N(2)});
    EXPECT_EQ(0, Call("ds_list_find_index", {N(l), N(0.1 + 0.2)}).Num());
    EXPECT_EQ(-1, Call("ds_list_find_index", {N(l), N(1.4)}).Num());
    Call("ds_set_precision", {N(-0.5)});
    EXPECT_EQ(0.5, g_DsPrecision);
    EXPECT_EQ(1, Call("ds_list_find_index", {N(l), N(1.4)}).Num());
    Call("ds_set_precision", {N(0)});
    EXPECT_EQ(-1, Call("ds_list_find_index", {N(l), N(0.1 + 0.2)}).Num());
    // The priority queue uses the same precision.
    Call("ds_set_precision", {N(0.5)});
    const int32_t p = (int32_t)Call("ds_priority_create", {}).Num();
    Call("ds_priority_add", {N(p), S("a"), N(1)});
    Call("ds_priority_add", {N(p), S("b"), N(1.4)});
    EXPECT_EQ("a", Call("ds_priority_find_max", {N(p)}).Text());
}

TEST_F(DsTest, BadIdsReportOnceAndLeaveTheResultUndefined)
{
    const char* oneArg[] = {"ds_list_clear", "ds_list_empty", "ds_list_shuffle", "ds_list_write", "ds_stack_clear",
                            "ds_stack_size", "ds_stack_empty", "ds_stack_pop", "ds_stack_top", "ds_stack_write",
                            "ds_queue_clear", "ds_queue_size", "ds_queue_empty", "ds_queue_dequeue",
                            "ds_queue_head", "ds_queue_tail", "ds_queue_write", "ds_priority_clear",
                            "ds_priority_size", "ds_priority_empty", "ds_priority_delete_min",
                            "ds_priority_find_min", "ds_priority_delete_max", "ds_priority_find_max",
                            "ds_priority_write", "ds_stack_destroy", "ds_queue_destroy", "ds_priority_destroy",
                            "ds_list_destroy"};
    for (const char* name : oneArg) {
        for (double id : {-1.0, 0.0, 5.0}) {
            Out r = Call(name, {N(id)});
            EXPECT_TRUE(r.IsUndefined()) << name;
            EXPECT_EQ(1, TakeBadIndexReports()) << name << " " << id;
        }
    }
    const char* twoArgs[] = {"ds_list_find_index", "ds_list_find_value", "ds_list_delete", "ds_list_mark_as_map",
                             "ds_list_sort", "ds_list_read", "ds_stack_read", "ds_queue_read",
                             "ds_priority_read", "ds_priority_find_priority", "ds_priority_delete_value"};
    for (const char* name : twoArgs) {
        EXPECT_TRUE(Call(name, {N(3), N(0)}).IsUndefined()) << name;
        EXPECT_EQ(1, TakeBadIndexReports()) << name;
    }
    // ds_list_size answers 0 after its report.
    EXPECT_EQ(0, Call("ds_list_size", {N(9)}).Num());
    EXPECT_EQ(1, TakeBadIndexReports());

    // Copies check both ids, the destination first.
    const int32_t l = NewList({N(1)});
    Call("ds_list_copy", {N(l), N(7)});
    EXPECT_EQ(1, TakeBadIndexReports());
    Call("ds_list_copy", {N(7), N(l)});
    EXPECT_EQ(1, TakeBadIndexReports());
    EXPECT_EQ("1", Show(l));

    // Adds and pushes without a value report even for a live structure; an
    // enqueue without a value is silent.
    const int32_t s = (int32_t)Call("ds_stack_create", {}).Num();
    const int32_t q = (int32_t)Call("ds_queue_create", {}).Num();
    Call("ds_list_add", {N(l)});
    EXPECT_EQ(1, TakeBadIndexReports());
    Call("ds_stack_push", {N(s)});
    EXPECT_EQ(1, TakeBadIndexReports());
    Call("ds_queue_enqueue", {N(q)});
    EXPECT_EQ(0, TakeBadIndexReports());

    // A second destroy: stacks report; a list slot inside the table is skipped.
    Call("ds_stack_destroy", {N(s)});
    EXPECT_EQ(0, TakeBadIndexReports());
    Call("ds_stack_destroy", {N(s)});
    EXPECT_EQ(1, TakeBadIndexReports());
    Call("ds_list_destroy", {N(l)});
    Call("ds_list_destroy", {N(l)});
    EXPECT_EQ(0, TakeBadIndexReports());
    EXPECT_TRUE(errors().empty());
}

TEST_F(DsTest, DestroyingAHolderDestroysTheListsItMarks)
{
    const int32_t inner = NewList({N(1)});
    const int32_t deeper = NewList({S("x")});
    Call("ds_list_add", {N(inner), N(deeper)});
    Call("ds_list_mark_as_list", {N(inner), N(1)});
    const int32_t holder = NewList({N(inner)});
    Out marked = Call("ds_list_mark_as_list", {N(holder), N(0)});
    EXPECT_EQ(VALUE_REAL, marked.v.kind);
    EXPECT_EQ(inner, marked.Num());
    // Lookups give the plain number.
    Out found = Call("ds_list_find_value", {N(holder), N(0)});
    EXPECT_EQ(VALUE_REAL, found.v.kind);
    EXPECT_EQ(DS_MARK_LIST, g_DsLists.Get(holder)->GetItem(0)->kind & DS_MARK_BITS);

    Call("ds_list_destroy", {N(holder)});
    EXPECT_EQ(0, Call("ds_exists", {N(inner), N(eDsType_List)}).Num());
    EXPECT_EQ(0, Call("ds_exists", {N(deeper), N(eDsType_List)}).Num());
    // The freed ids are taken again, lowest first.
    EXPECT_EQ(inner, NewList());

    // Clearing destroys too and keeps the holder; delete and replace do not.
    const int32_t a = NewList(), b = NewList();
    const int32_t h = NewList({N(a), N(b)});
    Call("ds_list_mark_as_list", {N(h), N(0)});
    Call("ds_list_mark_as_list", {N(h), N(1)});
    Call("ds_list_delete", {N(h), N(0)});
    EXPECT_EQ(1, Call("ds_exists", {N(a), N(eDsType_List)}).Num());
    Call("ds_list_clear", {N(h)});
    EXPECT_EQ(0, Call("ds_exists", {N(b), N(eDsType_List)}).Num());
    EXPECT_EQ(1, Call("ds_exists", {N(h), N(eDsType_List)}).Num());
    EXPECT_EQ(0, Call("ds_list_size", {N(h)}).Num());
    EXPECT_EQ(0, TakeBadIndexReports());
}

TEST_F(DsTest, ACopiedMarkDestroysItsStructureOnce)
{
    const int32_t nested = NewList({S("shared")});
    const int32_t l = NewList({N(nested)});
    Call("ds_list_mark_as_list", {N(l), N(0)});
    const int32_t l2 = NewList();
    Call("ds_list_copy", {N(l2), N(l)});
    EXPECT_EQ(DS_MARK_LIST, g_DsLists.Get(l2)->GetItem(0)->kind & DS_MARK_BITS);

    Call("ds_list_destroy", {N(l)});
    EXPECT_EQ(0, Call("ds_exists", {N(nested), N(eDsType_List)}).Num());
    // The second holder finds the slot empty and skips it.
    Call("ds_list_destroy", {N(l2)});
    EXPECT_EQ(0, TakeBadIndexReports());

    // Unless a new structure has taken the id in between: then it goes too.
    const int32_t n2 = NewList();
    const int32_t h1 = NewList({N(n2)});
    Call("ds_list_mark_as_list", {N(h1), N(0)});
    const int32_t h2 = NewList();
    Call("ds_list_copy", {N(h2), N(h1)});
    Call("ds_list_destroy", {N(h1)});
    const int32_t taker = NewList();
    EXPECT_EQ(n2, taker);
    Call("ds_list_destroy", {N(h2)});
    EXPECT_EQ(0, Call("ds_exists", {N(taker), N(eDsType_List)}).Num());
}

TEST_F(DsTest, AListMarkedIntoItselfIsDestroyedOnce)
{
    const int32_t a = NewList();
    const int32_t b = NewList({N(a)});
    Call("ds_list_mark_as_list", {N(b), N(0)});
    Call("ds_list_add", {N(a), N(b), N(a)});
    Call("ds_list_mark_as_list", {N(a), N(0)});
    Call("ds_list_mark_as_list", {N(a), N(1)});
    Call("ds_list_destroy", {N(a)});
    EXPECT_EQ(0, DsList_LiveCount());
    EXPECT_EQ(0, TakeBadIndexReports());
}

TEST_F(DsTest, CollectorVisitsWhatEachKindHolds)
{
    NewList({N(1), S("two"), N(3)});
    const int32_t s = (int32_t)Call("ds_stack_create", {}).Num();
    Call("ds_stack_push", {N(s), N(1), N(2)});
    Call("ds_stack_pop", {N(s)});
    const int32_t q = (int32_t)Call("ds_queue_create", {}).Num();
    Call("ds_queue_enqueue", {N(q), N(1)});
    const int32_t p = (int32_t)Call("ds_priority_create", {}).Num();
    Call("ds_priority_add", {N(p), S("v"), N(1)});

    static int visits;
    visits = 0;
    Ds_VisitAll([](RValue*) { ++visits; });
    // list 3 elements; stack 1 live item; queue every slot of its 16;
    // priority queue 16 values and 16 priorities.
    EXPECT_EQ(3 + 1 + 16 + 32, visits);

    int32_t count = 0;
    EXPECT_NE(nullptr, Ds_StackTable(&count));
    EXPECT_EQ(1, count);
    Ds_QueueTable(&count);
    EXPECT_EQ(1, count);
    Ds_PriorityTable(&count);
    EXPECT_EQ(1, count);
}

TEST_F(DsTest, FamilyIsRegisteredInItsOrderWithItsCounts)
{
    struct Expect {
        const char* name;
        int count;
    } first[] = {{"ds_set_precision", 1}, {"ds_exists", 2},       {"ds_stack_create", 0}, {"ds_stack_destroy", 1},
                 {"ds_stack_clear", 1},   {"ds_stack_copy", 2},   {"ds_stack_size", 1},   {"ds_stack_empty", 1},
                 {"ds_stack_push", -1},   {"ds_stack_pop", 1},    {"ds_stack_top", 1},    {"ds_stack_write", 1},
                 {"ds_stack_read", 2},    {"ds_queue_create", 0}};
    int32_t start = -1;
    ASSERT_TRUE(Function_Find("ds_set_precision", &start));
    for (size_t i = 0; i < sizeof first / sizeof first[0]; ++i) {
        const BuiltinFunctionEntry& e = g_BuiltinFunctions[start + (int)i];
        EXPECT_STREQ(first[i].name, e.name);
        EXPECT_EQ(first[i].count, e.argumentCount) << e.name;
    }
    // Landmarks further on, and the whole family of 130 with flag 1.
    struct Landmark {
        int offset;
        const char* name;
        int count;
    } marks[] = {{25, "ds_list_create", 0},       {31, "ds_list_add", -1},   {45, "ds_list_set_pre", 3},
                 {46, "ds_map_create", 0},        {73, "ds_map_secure_save_buffer", 2},
                 {74, "ds_priority_create", 0},   {89, "ds_priority_read", 2},
                 {90, "ds_grid_create", 2},       {108, "ds_grid_set_grid_region", 8},
                 {129, "ds_grid_sort", 3}};
    for (const Landmark& m : marks) {
        const BuiltinFunctionEntry& e = g_BuiltinFunctions[start + m.offset];
        EXPECT_STREQ(m.name, e.name);
        EXPECT_EQ(m.count, e.argumentCount) << e.name;
    }
    for (int i = 0; i < 130; ++i) {
        EXPECT_EQ(0, std::strncmp(g_BuiltinFunctions[start + i].name, "ds_", 3));
        EXPECT_EQ(1, g_BuiltinFunctions[start + i].flag);
    }
    // The JSON conversions of maps follow the family, one argument each.
    EXPECT_STREQ("json_encode", g_BuiltinFunctions[start + 130].name);
    EXPECT_EQ(1, g_BuiltinFunctions[start + 130].argumentCount);
    EXPECT_STREQ("json_decode", g_BuiltinFunctions[start + 131].name);
    EXPECT_EQ(1, g_BuiltinFunctions[start + 131].argumentCount);
}

TEST_F(DsTest, NativeListAndQueueOperations)
{
    const int32_t l = DsList_CreateIndex();
    DsList_AddInt64(l, -5);
    DsList_AddMap(l, 3);
    EXPECT_EQ("l-5,3", Show(l));
    EXPECT_EQ(DS_MARK_MAP, g_DsLists.Get(l)->GetItem(1)->kind & DS_MARK_BITS);
    DsList_Clear(l);
    EXPECT_EQ(0, g_DsLists.Get(l)->Size());
    DsList_AddInt64(9, 1);
    EXPECT_EQ(1, TakeBadIndexReports());

    const int32_t q = DsQueue_Create();
    int marker = 0;
    const DsQueueItem items[] = {{2.5, nullptr}, {0, &marker}};
    DsQueue_Enqueue(q, 2, items);
    EXPECT_EQ(2, DsQueue_Size(q));
    EXPECT_EQ(0, DsQueue_Size(-1));
    RValue out;
    RValue_SetUndefined(&out);
    DsQueue_Dequeue(q, &out);
    EXPECT_EQ(2.5, out.val);
    DsQueue_Dequeue(q, &out);
    EXPECT_EQ(VALUE_PTR, out.kind);
    EXPECT_EQ(&marker, out.ptr);
    DsQueue_Clear(-1);
    DsQueue_Clear(q);
    EXPECT_EQ(0, DsQueue_Size(q));
    EXPECT_EQ(0, TakeBadIndexReports());
}
