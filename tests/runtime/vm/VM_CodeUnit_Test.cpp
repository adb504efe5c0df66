// Byte-code mode per code unit: a CODE entry with byte code and no compiled
// routine becomes an interpreted unit in both entry layouts, and a script
// of such a unit runs through the interpreter; a compiled unit is untouched.
#include <gtest/gtest.h>

#include "datafile/Assembler.h"
#include "datafile/DataFile.h"
#include "runtime/Code_Unit.h"
#include "runtime/RValue.h"
#include "runtime/Script_Main.h"
#include "runtime/Value_Convert.h"
#include "runtime/vm/VM_Buffer.h"
#include "support/Loader_Support.h"

using datafile::CDataFileBuilder;

namespace {

void Compiled(CInstance*, CInstance*) {}
const CompiledFunctionEntry kFunctions[] = {{"lxs_Object_o_Create_0", {.event = Compiled}}};

struct UnitCase {
    int version;
    int32_t locals, arguments, flags;   // what the unit should read
};

TEST_F(LoaderTest, EntriesWithByteCodeBecomeInterpretedUnitsInBothLayouts)
{
    // The older file first: the newer one leaves the name tables as later tests expect.
    for (const UnitCase c : {UnitCase{14, 0, 0, 0}, UnitCase{17, 3, 2, 1}}) {
        SCOPED_TRACE(c.version);
        g_TestDescriptor.functions = kFunctions;
        g_TestDescriptor.functionCount = 1;
        CDataFileBuilder b;
        b.Header().formatVersion = static_cast<uint8_t>(c.version);
        b.AddCode({"lxs_Object_o_Create_0", {}, 0, 0, 0, -1, 0});   // compiled
        datafile::SCodeEntry e;
        e.name = "lxs_Script_scr_seven";
        // The older layout has no place for the counts.
        e.localsCount = static_cast<uint16_t>(c.locals);
        e.argumentCount = static_cast<uint16_t>(c.arguments);
        e.argumentFlags = static_cast<uint8_t>(c.flags);
        std::string error;
        const auto none = [](const std::string&) { return -1; };
        ASSERT_EQ(datafile::Assembler_AddCode(b, e, "push.i 7\nconv.i.v\nret.v\n", none, none, nullptr, error), 1)
            << error;
        b.AddScript("scr_seven", 1);
        ASSERT_TRUE(Load(b));

        CCode* compiled = Code_GetByIndex(Code_Add(0, false));
        CCode* unit = Code_GetByIndex(Code_Add(1, false));
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(compiled->m_code, nullptr);
        ASSERT_NE(compiled->m_compiled, nullptr);
        ASSERT_NE(unit->m_code, nullptr);
        EXPECT_EQ(unit->m_compiled, nullptr);
        EXPECT_STREQ(unit->m_name, "lxs_Script_scr_seven");
        EXPECT_EQ(unit->m_code->m_size, 16);
        EXPECT_EQ(unit->m_localsCount, c.locals);
        EXPECT_EQ(unit->m_argumentCount, c.arguments);
        EXPECT_EQ(unit->m_argumentFlags, c.flags);
        EXPECT_EQ(unit->m_codeOffset, 0);
        RValue result;
        RValue_InitUnset(&result);
        Code_Execute(nullptr, nullptr, unit, &result);
        EXPECT_EQ(RValue_GetReal(&result), 7);

        // The script of the entry prepares as byte code and runs.
        ASSERT_TRUE(Script_Prepare());
        RValue_InitUnset(&result);
        EXPECT_TRUE(Script_Execute(0, nullptr, nullptr, 0, &result, nullptr));
        EXPECT_EQ(RValue_GetReal(&result), 7);
        Code_FreeTable();
    }
}

}  // namespace
