#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/Constants.h"
#include "runtime/Function_Registry.h"
#include "runtime/RValue.h"

namespace {

void RoutineA(RValue& result, CInstance*, CInstance*, int, RValue*) { RValue_InitReal(&result, 1); }
void RoutineB(RValue& result, CInstance*, CInstance*, int, RValue*) { RValue_InitReal(&result, 2); }

struct FunctionRegistryTest : ::testing::Test {
    void SetUp() override { Function_FreeAll(); }
    void TearDown() override
    {
        Function_FreeAll();
        Function_SetScriptFinder(nullptr);
        Function_SetExtensionFinder(nullptr);
        g_FunctionByteCodeMode = false;
    }
};

TEST_F(FunctionRegistryTest, TableGrowsBy500AndKeepsIndices)
{
    for (int i = 0; i < 500; ++i) ASSERT_TRUE(Function_Add(("fn_" + std::to_string(i)).c_str(), RoutineA, i % 4, 0));
    EXPECT_EQ(g_BuiltinFunctionCapacity, 500);
    ASSERT_TRUE(Function_Add("fn_500", RoutineB, -1, 3));
    EXPECT_EQ(g_BuiltinFunctionCapacity, 1000);
    EXPECT_EQ(g_BuiltinFunctionCount, 501);
    int32_t id = -2;
    EXPECT_TRUE(Function_Find("fn_123", &id));
    EXPECT_EQ(id, 123);
    EXPECT_TRUE(Function_Find("fn_500", &id));
    EXPECT_EQ(id, 500);

    const BuiltinFunctionEntry* entry = nullptr;
    PFUNC_BUILTIN routine = nullptr;
    int32_t argc = 0;
    uint8_t flag = 0;
    Function_GetInfo(500, &entry, &routine, &argc, &flag);
    EXPECT_STREQ(entry->name, "fn_500");
    EXPECT_EQ(static_cast<const void*>(entry), static_cast<const void*>(entry->name));  // the name is the first field
    EXPECT_EQ(routine, &RoutineB);
    EXPECT_EQ(argc, -1);
    EXPECT_EQ(flag, 3);
    EXPECT_EQ(entry->tail, -1);

    // Outside the table the outs are untouched.
    Function_GetInfo(501, &entry, &routine, &argc, &flag);
    Function_GetInfo(-1, &entry, &routine, &argc, &flag);
    EXPECT_STREQ(entry->name, "fn_500");
    EXPECT_EQ(argc, -1);

    Function_FreeAll();
    EXPECT_EQ(g_BuiltinFunctionCount, 0);
    EXPECT_EQ(g_BuiltinFunctionCapacity, 0);
    EXPECT_FALSE(Function_Find("fn_1", &id));
}

TEST_F(FunctionRegistryTest, FindOrderAndMisses)
{
    Function_Add("string_split", RoutineA, 2, 0);
    Function_Add("script_execute", RoutineA, -1, 0);
    Function_Add("dup", RoutineA, 0, 0);
    Function_Add("dup", RoutineB, 0, 0);  // duplicates are kept; the first is found
    int32_t id = 7;
    EXPECT_FALSE(Function_Find("", &id));
    EXPECT_EQ(id, -1);
    id = 7;
    EXPECT_FALSE(Function_Find(nullptr, &id));
    EXPECT_EQ(id, -1);
    EXPECT_FALSE(Function_Find("String_Split", &id));  // case-sensitive
    EXPECT_EQ(id, -1);
    EXPECT_TRUE(Function_Find("dup", &id));
    EXPECT_EQ(id, 2);
    EXPECT_TRUE(Function_Find("script_execute", &id));  // compiled mode: the built-in
    EXPECT_EQ(id, 1);
    g_FunctionByteCodeMode = true;
    EXPECT_TRUE(Function_Find("script_execute", &id));
    EXPECT_EQ(id, kFunctionIdScriptExecute);
    g_FunctionByteCodeMode = false;

    // Scripts shadow extension functions, which shadow built-ins.
    Function_SetExtensionFinder([](const char* n) -> int32_t { return std::string(n) == "string_split" ? 4 : -1; });
    EXPECT_TRUE(Function_Find("string_split", &id));
    EXPECT_EQ(id, kFunctionIdExtensionBase + 4);
    Function_SetScriptFinder([](const char* n) -> int32_t { return std::string(n) == "string_split" ? 9 : -1; });
    EXPECT_TRUE(Function_Find("string_split", &id));
    EXPECT_EQ(id, kFunctionIdScriptBase + 9);
}

TEST_F(FunctionRegistryTest, ReplaceAndLongNames)
{
    Function_Add("ds_grid_get", RoutineA, 3, 0);
    Function_Add("ds_grid_get", RoutineA, 3, 0);
    Function_Replace("ds_grid_get", RoutineB);
    EXPECT_EQ(g_BuiltinFunctions[0].routine, &RoutineB);
    EXPECT_EQ(g_BuiltinFunctions[1].routine, &RoutineA);
    Function_Replace("unknown_name", RoutineB);
    EXPECT_EQ(g_BuiltinFunctions[1].routine, &RoutineA);

    // The longest built-in name there is has 64 bytes; the field holds one
    // byte less than its size.
    const std::string longest(64, 'w'), fits(kBuiltinNameSize - 1, 'x'), tooLong(kBuiltinNameSize, 'y');
    EXPECT_TRUE(Function_Add(longest.c_str(), RoutineA, 0, 0));
    EXPECT_TRUE(Function_Add(fits.c_str(), RoutineA, 0, 0));
    EXPECT_FALSE(Function_Add(tooLong.c_str(), RoutineA, 0, 0));
    EXPECT_EQ(g_BuiltinFunctionCount, 4);
    int32_t id;
    EXPECT_TRUE(Function_Find(longest.c_str(), &id));
    EXPECT_EQ(id, 2);
    EXPECT_TRUE(Function_Find(fits.c_str(), &id));
    EXPECT_EQ(id, 3);
}

}  // namespace

// A game's end that keeps the tables' storage for the next start in the same
// process: nothing of the previous registration (nor a routine a game swapped
// in) is found, and registering again gives what a fresh table gives, in the
// same storage.
TEST_F(FunctionRegistryTest, ClearingForgetsEveryEntryAndTheNextRegistrationMatchesAFreshOne)
{
    auto registerAll = [] {
        for (int i = 0; i < 700; ++i) Function_Add(("fn_" + std::to_string(i)).c_str(), RoutineA, i % 5, uint8_t(i % 2));
    };
    registerAll();
    std::vector<BuiltinFunctionEntry> fresh(g_BuiltinFunctions, g_BuiltinFunctions + g_BuiltinFunctionCount);
    Function_Replace("fn_3", RoutineB);
    const BuiltinFunctionEntry* storage = g_BuiltinFunctions;
    const int32_t capacity = g_BuiltinFunctionCapacity;

    Function_ClearAll();
    EXPECT_EQ(g_BuiltinFunctionCount, 0);
    int32_t id = -2;
    EXPECT_FALSE(Function_Find("fn_3", &id));
    EXPECT_EQ(id, -1);

    registerAll();
    EXPECT_EQ(g_BuiltinFunctions, storage);
    EXPECT_EQ(g_BuiltinFunctionCapacity, capacity);
    ASSERT_EQ(g_BuiltinFunctionCount, int32_t(fresh.size()));
    for (size_t i = 0; i < fresh.size(); ++i) {
        const BuiltinFunctionEntry& a = g_BuiltinFunctions[i];
        EXPECT_EQ(memcmp(a.name, fresh[i].name, sizeof a.name), 0) << i;
        EXPECT_EQ(a.routine, fresh[i].routine) << a.name;
        EXPECT_EQ(a.argumentCount, fresh[i].argumentCount) << a.name;
        EXPECT_EQ(a.flag, fresh[i].flag) << a.name;
        EXPECT_EQ(a.tail, -1) << a.name;
    }
}

// The constant table cleared the same way: names and values are freed, the
// storage stays, and the next start's constants are found with their values.
TEST(BuiltinConstantTable, ClearingForgetsEveryConstantAndKeepsTheStorage)
{
    Constant_FreeAll();
    auto addAll = [](double offset) {
        for (int i = 0; i < 400; ++i) Constant_AddNumber(("c_" + std::to_string(i)).c_str(), i + offset);
    };
    addAll(0);
    char** names = g_BuiltinConstants.names;
    const int32_t capacity = g_BuiltinConstants.capacity;
    ASSERT_GE(capacity, 400);

    Constant_ClearAll();
    EXPECT_EQ(g_BuiltinConstants.count, 0);
    EXPECT_EQ(Constant_FindByName("c_7"), nullptr);

    addAll(0.5);
    EXPECT_EQ(g_BuiltinConstants.names, names);
    EXPECT_EQ(g_BuiltinConstants.capacity, capacity);
    ASSERT_EQ(g_BuiltinConstants.count, 400);
    const RValue* v = Constant_FindByName("c_399");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->val, 399.5);
    Constant_FreeAll();
    EXPECT_EQ(g_BuiltinConstants.names, nullptr);
    EXPECT_EQ(g_BuiltinConstants.capacity, 0);
}
