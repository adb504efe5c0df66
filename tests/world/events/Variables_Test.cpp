// Variables by name: instance and global, read, write, existence and names.
#include <algorithm>

#include "Events_Support.h"
#include "runtime/Array_Ref.h"
#include "runtime/Variable_Main.h"

namespace events_test {
namespace {

bool IsUndefined(RValue& r)
{
    const bool u = r.Kind() == VALUE_UNDEFINED;
    RValue_Release(&r);
    return u;
}

std::vector<std::string> Names(RValue& r)
{
    std::vector<std::string> names;
    EXPECT_EQ(r.Kind(), static_cast<uint32_t>(VALUE_ARRAY));
    for (int32_t i = 0;; ++i) {
        RValue* e = RValue_ArrayElementPtr(&r, i);
        if (!e) break;
        names.push_back(RValue_GetStringText(e) ? RValue_GetStringText(e) : "?");
    }
    RValue_Release(&r);
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(EventsTest, InstanceVariableSetGetExists)
{
    CInstance* a = Create(OBJ_LONE);
    CInstance* b = Create(OBJ_LONE);
    const double idA = a->m_id;
    Call("variable_instance_set", {Num(idA), Text("hp"), Num(12)});
    Call("variable_instance_set", {Num(idA), Text("tag"), Text("boss")});

    EXPECT_EQ(Real("variable_instance_get", {Num(idA), Text("hp")}), 12.0);
    RValue tag = Call("variable_instance_get", {Num(idA), Text("tag")});
    ASSERT_EQ(tag.Kind(), static_cast<uint32_t>(VALUE_STRING));
    EXPECT_STREQ(RValue_GetStringText(&tag), "boss");
    RValue_Release(&tag);

    // Not set on b, unknown names and unknown instances read undefined.
    RValue r = Call("variable_instance_get", {Num(b->m_id), Text("hp")});
    EXPECT_TRUE(IsUndefined(r));
    r = Call("variable_instance_get", {Num(idA), Text("never_named")});
    EXPECT_TRUE(IsUndefined(r));
    r = Call("variable_instance_get", {Num(999999), Text("hp")});
    EXPECT_TRUE(IsUndefined(r));
    // A set to an unknown instance does nothing (and names nothing on others).
    Call("variable_instance_set", {Num(999999), Text("hp"), Num(1)});
    r = Call("variable_instance_get", {Num(b->m_id), Text("hp")});
    EXPECT_TRUE(IsUndefined(r));

    // Built-in instance variables by name.
    Call("variable_instance_set", {Num(idA), Text("x"), Num(40)});
    EXPECT_EQ(a->m_x, 40.0f);
    EXPECT_EQ(Real("variable_instance_get", {Num(idA), Text("x")}), 40.0);

    const struct {
        double target;
        const char* name;
        bool expected;
    } rows[] = {
        {idA, "hp", true},          {static_cast<double>(b->m_id), "hp", false},
        {OBJ_LONE, "hp", true},     // any instance of the object
        {-3, "hp", true},           // all
        {OBJ_BASE, "hp", false},    // no instance of that object
        {idA, "never_named", false}, {static_cast<double>(b->m_id), "x", true},
        {999999, "x", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Bool("variable_instance_exists", {Num(row.target), Text(row.name)}), row.expected)
            << row.target << " " << row.name;
}

TEST_F(EventsTest, InstanceExistsFollowsDescendantsAndSkipsInactive)
{
    CInstance* child = Create(OBJ_CHILD);
    Call("variable_instance_set", {Num(child->m_id), Text("mark"), Num(1)});
    // An object's target takes in its descendants.
    EXPECT_TRUE(Bool("variable_instance_exists", {Num(OBJ_BASE), Text("mark")}));
    EXPECT_TRUE(Bool("variable_instance_exists", {Num(OBJ_CHILD), Text("mark")}));
    // Self and other are targets too.
    {
        std::vector<RValue> args{Num(-1), Text("mark")};
        RValue r = CallBuiltin("variable_instance_exists", args, child, child);
        EXPECT_EQ(r.val, 1.0);
        for (RValue& a : args) RValue_Release(&a);
    }
    // The only instance deactivated: no longer found.
    child->SetDeactivated(true);
    EXPECT_FALSE(Bool("variable_instance_exists", {Num(OBJ_CHILD), Text("mark")}));
    child->SetDeactivated(false);
    child->m_instFlags |= INSTANCE_FLAG_MARKED;
    EXPECT_FALSE(Bool("variable_instance_exists", {Num(OBJ_CHILD), Text("mark")}));
    child->m_instFlags &= ~INSTANCE_FLAG_MARKED;
}

TEST_F(EventsTest, GlobalVariableSetGetExists)
{
    EXPECT_FALSE(Bool("variable_global_exists", {Text("coins")}));
    RValue r = Call("variable_global_get", {Text("coins")});
    EXPECT_TRUE(IsUndefined(r));

    Call("variable_global_set", {Text("coins"), Num(3)});
    EXPECT_TRUE(Bool("variable_global_exists", {Text("coins")}));
    EXPECT_EQ(Real("variable_global_get", {Text("coins")}), 3.0);
    Call("variable_global_set", {Text("coins"), Num(2)});
    EXPECT_EQ(Real("variable_global_get", {Text("coins")}), 2.0);

    // Back to unset by another road: no longer exists.
    const int32_t slot = Variable_FindGlobalSlot("coins");
    ASSERT_GE(slot, 0);
    RValue unset;
    RValue_InitUnset(&unset);
    Variable_SetGlobal(kVariableSlotBase + slot, ARRAY_INDEX_NONE, &unset);
    EXPECT_FALSE(Bool("variable_global_exists", {Text("coins")}));

    // Instance variables are not globals.
    CInstance* a = Create(OBJ_LONE);
    Call("variable_instance_set", {Num(a->m_id), Text("hp"), Num(5)});
    EXPECT_FALSE(Bool("variable_global_exists", {Text("hp")}));
}

TEST_F(EventsTest, GlobalBuiltinsOnlyFromTheGlobalBlock)
{
    // A global built-in variable reads and writes through its own accessors.
    Call("variable_global_set", {Text("score"), Num(250)});
    EXPECT_EQ(Real("variable_global_get", {Text("score")}), 250.0);
    EXPECT_TRUE(Bool("variable_global_exists", {Text("score")}));

    // An instance built-in is never reached through the global built-ins.
    CInstance* a = Create(OBJ_LONE);
    a->m_x = 7;
    RValue r = Call("variable_global_get", {Text("x")});
    EXPECT_TRUE(IsUndefined(r));
    EXPECT_FALSE(Bool("variable_global_exists", {Text("x")}));
    Call("variable_global_set", {Text("x"), Num(99)});
    EXPECT_EQ(a->m_x, 7.0f);
    EXPECT_EQ(Variable_FindGlobalSlot("x"), -1);  // and no global of that name was made
}

TEST_F(EventsTest, GetNamesListsSetVariables)
{
    CInstance* a = Create(OBJ_LONE);
    CInstance* b = Create(OBJ_LONE);
    Call("variable_instance_set", {Num(a->m_id), Text("hp"), Num(1)});
    Call("variable_instance_set", {Num(a->m_id), Text("name"), Text("a")});
    Call("variable_instance_set", {Num(b->m_id), Text("speed_bonus"), Num(1)});
    // A read of a name b lacks must not make it appear.
    RValue r = Call("variable_instance_get", {Num(b->m_id), Text("hp")});
    RValue_Release(&r);

    r = Call("variable_instance_get_names", {Num(a->m_id)});
    EXPECT_EQ(Names(r), (std::vector<std::string>{"hp", "name"}));
    r = Call("variable_instance_get_names", {Num(b->m_id)});
    EXPECT_EQ(Names(r), (std::vector<std::string>{"speed_bonus"}));
    r = Call("variable_instance_get_names", {Num(999999)});
    EXPECT_TRUE(Names(r).empty());

    Call("variable_global_set", {Text("level"), Num(4)});
    Call("variable_global_set", {Text("title"), Text("t")});
    r = Call("variable_instance_get_names", {Num(-5)});
    EXPECT_EQ(Names(r), (std::vector<std::string>{"level", "title"}));
}

}  // namespace
}  // namespace events_test
